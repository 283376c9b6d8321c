#pragma once

#include "project/ProjectTypes.h"
#include "publish/FrameSink.h"

#include <functional>
#include <string>

// Writes one picture file per published frame ("Name-00000.png" ...) into the output folder,
// with an optional separate alpha picture ("Name-alpha-00000.bmp") per frame. Each picture is
// written under a temporary name and replaces the one of the same name only when complete.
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

    explicit CImageSequenceWriter(SSettings settings) : settings_(std::move(settings)) {}

    // Creates the output folder when it is missing. False with ErrorText() when it cannot be
    // created or is not a folder.
    bool Open() override;
    // Writes frame index from an RGBA frame with its bottom row first (as the renderer reads it
    // back). False with ErrorText() naming the file and the cause.
    bool Write(int index, const CRgbImage& rgbaBottomUp) override;
    bool Finish() override { return true; }

    // The frame index in decimal with at least five digits.
    static std::string FrameNumberText(int index);
    std::string FramePath(int index) const;
    std::string AlphaPath(int index) const;
    const std::string& ErrorText() const override { return error_; }

private:
    bool WritePicture(const CRgbImage& topDown, const std::string& path) const;
    // Lets save write the picture to a temporary file, then puts it in place at path.
    bool SaveReplacing(const std::string& path, const std::function<bool(const std::string&)>& save);
    bool Fail(const std::string& path, const std::string& cause);

    SSettings settings_;
    std::string error_;
};
