/*
 * Writes one picture file per frame into a folder, with an optional grey BMP of the alpha beside
 * each. Every file goes first into a replacing temporary file held in waiting_. Once
 * kPicturesPerFlush files are waiting, PutInPlace syncs the file system once and commits them all.
 * The destructor commits whatever is still waiting and drops that result. Open creates the folder
 * that every frame path points into.
 */
#include "publish/ImageSequenceWriter.h"

#include "base/Paths.h"
#include "base/ReplacingFile.h"
#include "image/BmpWriter.h"
#include "image/JpegWriter.h"
#include "image/PngWriter.h"
#include "image/TiffWriter.h"
#include "project/FormatTable.h"

#include <filesystem>

CImageSequenceWriter::CImageSequenceWriter(SSettings settings) : settings_(std::move(settings)) {
}

CImageSequenceWriter::~CImageSequenceWriter() {
    PutInPlace();
}

SIoResult CImageSequenceWriter::Open() {
    std::error_code error;
    // The error code is used only for the message: success is judged by whether the folder exists
    // afterwards, so an existing folder counts even when creation reported an error.
    std::filesystem::create_directories(settings_.folder, error);
    if (FolderExists(settings_.folder)) {
        return SIoResult::Success();
    }
    return SIoResult::Failure("Cannot create the output folder " + settings_.folder + ": " +
                              (error ? error.message() : std::string("it is not a folder")));
}

std::string CImageSequenceWriter::FrameNumberText(int index) {
    std::string number = std::to_string(index);
    // Pads to at least five digits: 7 gives 00007, and 123456 stays as it is.
    while (number.size() <= 4) {
        number.insert(number.begin(), '0');
    }
    return number;
}

std::string CImageSequenceWriter::FramePath(int index) const {
    const SImageFileFormat* format = FindImageFileFormat(settings_.format);
    // An unknown format takes the PNG extension, which matches the PNG that WritePicture's default
    // case writes for it.
    const char* extension = (format ? format : FindImageFileFormat(ImageFormat::Png))->extension;
    return JoinPath(settings_.folder, settings_.name + "-" + FrameNumberText(index) + extension);
}

std::string CImageSequenceWriter::AlphaPath(int index) const {
    return JoinPath(settings_.folder, settings_.name + "-alpha-" + FrameNumberText(index) + ".bmp");
}

SIoResult CImageSequenceWriter::WritePicture(const CRgbImage& topDown, CReplacingFile& file) const {
    switch (settings_.format) {
    case ImageFormat::Bmp:
        return WriteBmp24(file, topDown.View());
    case ImageFormat::Jpeg:
        return WriteJpeg(file, topDown.View(), settings_.jpegQuality);
    // With a separate alpha picture the PNG or TIFF itself carries color only.
    case ImageFormat::Tiff:
        return WriteTiff(file, topDown.View(), !settings_.alphaSeparately, settings_.premultipliedAlpha);
    default:
        return WritePng(file, topDown.View(), !settings_.alphaSeparately);
    }
}

SIoResult CImageSequenceWriter::Write(int index, const CRgbImage& rgbaBottomUp) {
    CRgbImage topDown;
    // The frame arrives bottom-up; a flipped copy gives the writers their rows top to bottom and
    // leaves the caller's image unchanged.
    topDown.Copy(rgbaBottomUp);
    topDown.FlipRows();
    const SIoResult written =
        SaveReplacing(FramePath(index), [&](CReplacingFile& file) { return WritePicture(topDown, file); });
    // The alpha file is written only after the color file succeeded, so a failed frame gets no
    // alpha file.
    if (!written || !settings_.alphaSeparately) {
        return written;
    }
    CRgbImage alpha;
    alpha.AlphaAsGrey(topDown);
    return SaveReplacing(AlphaPath(index),
                         [&](CReplacingFile& file) { return WriteBmp24(file, alpha.View()); });
}

SIoResult CImageSequenceWriter::SaveReplacing(const std::string& path,
                                              const std::function<SIoResult(CReplacingFile&)>& save) {
    auto file = std::make_unique<CReplacingFile>();
    if (const SIoResult created = file->Create(path); !created) {
        return Fail(path, created.message);
    }
    if (const SIoResult saved = save(*file); !saved) {
        return Fail(path, saved.message);
    }
    waiting_.push_back(std::move(file));
    // The call that fills the group returns the result of flushing the whole group, so its failure
    // can name an earlier frame's path.
    return waiting_.size() < kPicturesPerFlush ? SIoResult::Success() : PutInPlace();
}

// One flush of the file system makes every waiting picture durable; only then does each replace
// its target, so a target is never replaced by a picture that a crash could still take away.
SIoResult CImageSequenceWriter::PutInPlace() {
    if (waiting_.empty()) {
        return SIoResult::Success();
    }
    // Moving out leaves waiting_ in an unspecified state; clear empties it so that the next frames
    // start a new group.
    std::vector<std::unique_ptr<CReplacingFile>> group = std::move(waiting_);
    waiting_.clear();
    // The sync is taken on the first file's temporary path only; every target of the group lies in
    // settings_.folder.
    if (const SIoResult synced = SyncFileSystemOf(group.front()->TemporaryPath()); !synced) {
        return Fail(group.front()->TargetPath(), synced.message); // the temporary files go with the group
    }
    for (const std::unique_ptr<CReplacingFile>& file : group) {
        // The first failed commit returns at once, and the files after it in the group are not
        // committed.
        if (const SIoResult committed = file->CommitSynced(); !committed) {
            return Fail(file->TargetPath(), committed.message);
        }
    }
    return SIoResult::Success();
}

SIoResult CImageSequenceWriter::Fail(const std::string& path, const std::string& cause) {
    return SIoResult::Failure("Cannot write the frame file " + path + ": " + cause);
}
