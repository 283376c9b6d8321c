#include "publish/ImageSequenceWriter.h"

#include "base/Paths.h"
#include "base/ReplacingFile.h"
#include "project/FormatTable.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

CImageSequenceWriter::CImageSequenceWriter(SSettings settings) : settings_(std::move(settings)) {
}

CImageSequenceWriter::~CImageSequenceWriter() {
    PutInPlace();
}

bool CImageSequenceWriter::Open() {
    std::error_code error;
    std::filesystem::create_directories(settings_.folder, error);
    if (FolderExists(settings_.folder)) {
        return true;
    }
    error_ = "Cannot create the output folder " + settings_.folder + ": " +
             (error ? error.message() : std::string("it is not a folder"));
    return false;
}

std::string CImageSequenceWriter::FrameNumberText(int index) {
    std::string number = std::to_string(index);
    while (number.size() <= 4) {
        number.insert(number.begin(), '0');
    }
    return number;
}

std::string CImageSequenceWriter::FramePath(int index) const {
    const SImageFileFormat* format = FindImageFileFormat(settings_.format);
    const char* extension = (format ? format : FindImageFileFormat(ImageFormat::Png))->extension;
    return JoinPath(settings_.folder, settings_.name + "-" + FrameNumberText(index) + extension);
}

std::string CImageSequenceWriter::AlphaPath(int index) const {
    return JoinPath(settings_.folder, settings_.name + "-alpha-" + FrameNumberText(index) + ".bmp");
}

bool CImageSequenceWriter::WritePicture(const CRgbImage& topDown, const std::string& path) const {
    switch (settings_.format) {
    case ImageFormat::Bmp:
        return topDown.SaveBmp(path);
    case ImageFormat::Jpeg:
        return topDown.SaveJpeg(path, settings_.jpegQuality);
    // With a separate alpha picture the PNG or TIFF itself carries color only.
    case ImageFormat::Tiff:
        return topDown.SaveTiff(path, !settings_.alphaSeparately, settings_.premultipliedAlpha);
    default:
        return topDown.SavePng(path, !settings_.alphaSeparately);
    }
}

bool CImageSequenceWriter::Write(int index, const CRgbImage& rgbaBottomUp) {
    CRgbImage topDown;
    topDown.Copy(rgbaBottomUp);
    topDown.FlipRows();
    const bool written = SaveReplacing(FramePath(index), [&](const std::string& path) {
        return WritePicture(topDown, path);
    });
    if (!written || !settings_.alphaSeparately) {
        return written;
    }
    CRgbImage alpha;
    alpha.AlphaAsGrey(topDown);
    return SaveReplacing(AlphaPath(index), [&](const std::string& path) { return alpha.SaveBmp(path); });
}

bool CImageSequenceWriter::SaveReplacing(const std::string& path,
                                         const std::function<bool(const std::string&)>& save) {
    auto file = std::make_unique<CReplacingFile>();
    if (!file->Create(path)) {
        return Fail(path, file->ErrorText());
    }
    errno = 0;
    if (!save(file->TemporaryPath())) {
        return Fail(path, errno ? std::string(std::strerror(errno)) : std::string("the picture could not be encoded"));
    }
    waiting_.push_back(std::move(file));
    return waiting_.size() < kPicturesPerFlush || PutInPlace();
}

// One flush of the file system makes every waiting picture durable; only then does each replace
// its target, so a target is never replaced by a picture that a crash could still take away.
bool CImageSequenceWriter::PutInPlace() {
    if (waiting_.empty()) {
        return true;
    }
    std::vector<std::unique_ptr<CReplacingFile>> group = std::move(waiting_);
    waiting_.clear();
    std::string cause;
    if (!SyncFileSystemOf(group.front()->TemporaryPath(), cause)) {
        return Fail(group.front()->TargetPath(), cause); // the temporary files go with the group
    }
    for (const std::unique_ptr<CReplacingFile>& file : group) {
        if (!file->CommitSynced()) {
            return Fail(file->TargetPath(), file->ErrorText());
        }
    }
    return true;
}

bool CImageSequenceWriter::Fail(const std::string& path, const std::string& cause) {
    error_ = "Cannot write the frame file " + path + ": " + cause;
    return false;
}
