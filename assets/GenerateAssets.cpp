// vantorix-assets BIN_FOLDER: writes the particle textures (Shape/), the default emitter logo
// (Source/Logo.bmp), the gallery's example picture (Examples/Example.bmp) and the application icon
// (Icons/vantorix.png, and Icons/hicolor/ at the icon theme's sizes) and the section buttons' pictures
// (Sections/) into the application folder. Everything
// is drawn from fixed seeds, so every run writes the same bytes.

#include "AnimatedTextures.h"
#include "AppIcon.h"
#include "ExamplePicture.h"
#include "GifAnimationWriter.h"
#include "LogoPicture.h"
#include "SectionPictures.h"
#include "ShapeTextures.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

fs::path MakeFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder)) {
        throw std::runtime_error("cannot create folder " + folder.string() + ": " + error.message());
    }
    return folder;
}

void SaveBmp(const CRgbImage& picture, const fs::path& path) {
    if (!picture.SaveBmp(path.string())) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void SaveGreyBmp(const CGreyCanvas& canvas, const fs::path& path) {
    CRgbImage picture;
    if (!canvas.ToRgbImage(picture)) {
        throw std::runtime_error("cannot allocate the picture for " + path.string());
    }
    SaveBmp(picture, path);
}

void SaveGreyGif(const GreyAnimation& animation, const fs::path& path) {
    const CGreyCanvas& first = animation.frames.front();
    CGifAnimationWriter writer(first.Width(), first.Height());
    for (const CGreyCanvas& frame : animation.frames) {
        writer.AddFrame(frame.GreyBytes(), animation.delay);
    }
    writer.Write(path.string());
}

void WriteShapes(const fs::path& folder) {
    SaveGreyBmp(PaintFlame(), folder / "Flame.bmp");
    SaveGreyBmp(PaintPuff(0x9AFFu, 0.0f), folder / "Puff.bmp");
    SaveGreyGif(PuffAnimation(), folder / "Puff.gif");
    // The presets name the disc in both spellings, and file names here are case sensitive.
    const CGreyCanvas circle = PaintCircle();
    SaveGreyBmp(circle, folder / "Circle.bmp");
    SaveGreyBmp(circle, folder / "circle.bmp");
    SaveGreyGif(ThunderAnimation(), folder / "Thunder-Blur.gif");
    SaveGreyBmp(PaintMist(), folder / "Mist.bmp");
    SaveGreyBmp(PaintBlurSpark(), folder / "BlurSpark.bmp");
    SaveGreyBmp(PaintDrip(), folder / "Drip.bmp");
    SaveGreyGif(MatrixAnimation(), folder / "Matrix.gif");
    SaveGreyBmp(PaintStraightRay(), folder / "Vertical-Ray2.bmp");
    SaveGreyBmp(PaintTaperedRay(), folder / "Vertical-Ray3.bmp");
}

void SaveIcon(int size, const fs::path& path) {
    if (!PaintAppIcon(size).SavePng(path.string(), true))
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vantorix-assets BIN_FOLDER\n";
        return 2;
    }
    try {
        const fs::path bin(argv[1]);
        WriteShapes(MakeFolder(bin / "Shape"));
        SaveBmp(PaintLogo(), MakeFolder(bin / "Source") / "Logo.bmp");
        SaveBmp(PaintExample(), MakeFolder(bin / "Examples") / "Example.bmp");
        const fs::path sections = MakeFolder(bin / "Sections");
        for (const SSectionPicture& section : PaintSectionPictures()) {
            if (!section.picture.SavePng((sections / section.fileName).string(), false)) {
                throw std::runtime_error("cannot write " + (sections / section.fileName).string());
            }
        }
        const fs::path icons = MakeFolder(bin / "Icons");
        SaveIcon(256, icons / "vantorix.png");
        // The icon theme's sizes, for the desktop's menus, task bars and software centres.
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const std::string folder = std::to_string(size) + "x" + std::to_string(size);
            SaveIcon(size, MakeFolder(icons / "hicolor" / folder / "apps") / "vantorix.png");
        }
    } catch (const std::exception& failure) {
        std::cerr << "vantorix-assets: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}
