#include "publish/ImageSequenceWriter.h"

#include "base/Paths.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

const char* const Extensions[] = {".bmp", ".jpg", ".png", ".tif"};

} // namespace

bool CImageSequenceWriter::Open() {
    std::error_code error;
    std::filesystem::create_directories(settings_.folder, error);
    if (FolderExists(settings_.folder))
        return true;
    error_ = "Cannot create the output folder " + settings_.folder + ": " +
             (error ? error.message() : std::string("it is not a folder"));
    return false;
}

std::string CImageSequenceWriter::FrameNumberText(int index) {
    std::string number = std::to_string(index);
    while (number.size() <= 4)
        number.insert(number.begin(), '0');
    return number;
}

std::string CImageSequenceWriter::FramePath(int index) const {
    const int format = (settings_.format >= Bmp && settings_.format <= Tiff) ? settings_.format : Png;
    return JoinPath(settings_.folder, settings_.name + "-" + FrameNumberText(index) + Extensions[format]);
}

std::string CImageSequenceWriter::AlphaPath(int index) const {
    return JoinPath(settings_.folder, settings_.name + "-alpha-" + FrameNumberText(index) + ".bmp");
}

bool CImageSequenceWriter::WritePicture(const CRgbImage& topDown, const std::string& path) const {
    switch (settings_.format) {
    case Bmp:
        return topDown.SaveBmp(path);
    case Jpeg:
        return topDown.SaveJpeg(path, settings_.jpegQuality);
    // With a separate alpha picture the PNG or TIFF itself carries colour only.
    case Tiff:
        return topDown.SaveTiff(path, !settings_.alphaSeparately, settings_.premultipliedAlpha);
    default:
        return topDown.SavePng(path, !settings_.alphaSeparately);
    }
}

bool CImageSequenceWriter::Write(int index, const CRgbImage& rgbaBottomUp) {
    CRgbImage topDown;
    topDown.Copy(rgbaBottomUp);
    topDown.FlipRows();
    const std::string path = FramePath(index);
    errno = 0;
    if (!WritePicture(topDown, path))
        return Fail(path, errno);
    if (!settings_.alphaSeparately)
        return true;
    CRgbImage alpha;
    alpha.AlphaAsGrey(topDown);
    const std::string alphaPath = AlphaPath(index);
    errno = 0;
    return alpha.SaveBmp(alphaPath) || Fail(alphaPath, errno);
}

bool CImageSequenceWriter::Fail(const std::string& path, int savedErrno) {
    error_ = "Cannot write the frame file " + path + ": " +
             (savedErrno ? std::string(std::strerror(savedErrno))
                         : std::string("the picture could not be encoded"));
    return false;
}
