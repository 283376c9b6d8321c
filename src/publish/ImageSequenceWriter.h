#pragma once

#include "project/ProjectTypes.h"
#include "publish/FrameSink.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CReplacingFile;

// Writes one picture file per published frame ("Name-00000.png" ...) into the output folder,
// with an optional separate alpha picture ("Name-alpha-00000.bmp") per frame. Each picture is
// written under a temporary name and replaces the one of the same name only when complete and on
// the disk. Pictures are put in place in groups, after one flush of the file system for the
// group, as a flush per picture would cost more than drawing and encoding it: a group is put in
// place when full, by Finish, and when the writer goes (a cancelled run keeps what it wrote).
class CImageSequenceWriter : public CFrameSink {
public:
    struct SSettings {
        std::string folder;
        std::string name = "Movie";
        ImageFormat format = ImageFormat::Png; // a value outside ImageFormat writes PNG
        int jpegQuality = 90;
        bool alphaSeparately = false;
        bool premultipliedAlpha = false; // marked in the formats that can say so (TIFF)
    };

    explicit CImageSequenceWriter(SSettings settings);
    // Puts the pictures written so far in place.
    ~CImageSequenceWriter() override;
    CImageSequenceWriter(const CImageSequenceWriter&) = delete;
    CImageSequenceWriter& operator=(const CImageSequenceWriter&) = delete;

    // Creates the output folder when it is missing. Fails when it cannot be created or is not a
    // folder.
    SIoResult Open() override;
    // Writes frame index from an RGBA frame with its bottom row first (as the renderer reads it
    // back). The picture is in place by Finish at the latest.
    SIoResult Write(int index, const CRgbImage& rgbaBottomUp) override;
    // Puts the pictures still waiting in place. Fails when they cannot be flushed or moved.
    SIoResult Finish() override { return PutInPlace(); }

    // The frame index in decimal with at least five digits.
    static std::string FrameNumberText(int index);
    std::string FramePath(int index) const;
    std::string AlphaPath(int index) const;

private:
    SIoResult WritePicture(const CRgbImage& topDown, CReplacingFile& file) const;
    // Lets save write the picture to a temporary file, then puts it in place at path.
    SIoResult SaveReplacing(const std::string& path, const std::function<SIoResult(CReplacingFile&)>& save);
    SIoResult PutInPlace();
    // The message naming the frame file and the cause.
    static SIoResult Fail(const std::string& path, const std::string& cause);

    // Pictures flushed to the disk together before they go in place.
    static constexpr std::size_t kPicturesPerFlush = 32;

    SSettings settings_;
    // Written pictures under their temporary names, in the order written.
    std::vector<std::unique_ptr<CReplacingFile>> waiting_;
};
