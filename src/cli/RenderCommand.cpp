/*
 * Runs `render`: loads a project and writes one frame of it as a still picture. The frame number
 * is checked against the project's length and the output extension against png, bmp, jpg and jpeg
 * before anything is rendered. Size and background options go to the headless renderer only, not
 * into the project. The rendered picture's rows are flipped and it is saved in the format of its
 * extension.
 */
#include "base/Paths.h"
#include "cli/CliProject.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "project/FieldSchema.h"
#include "render/HeadlessRenderer.h"

namespace {

// Writes the picture by the file's extension: PNG with its alpha (as a published PNG sequence
// keeps it), or BMP and JPEG without.
SIoResult SavePicture(const CRgbImage& topDown, const std::string& path) {
    const std::string extension = LowerExtensionOf(path);
    if (extension == "bmp") {
        return topDown.SaveBmp(path);
    }
    if (extension == "jpg" || extension == "jpeg") {
        // JPEG is written at quality 90.
        return topDown.SaveJpeg(path, 90);
    }
    // Any other extension falls to PNG with alpha; RunRenderCommand has already narrowed it to
    // png.
    return topDown.SavePng(path, true);
}

} // namespace

int RunRenderCommand(const CommandArguments& arguments) {
    const CCommandLine line(arguments, {"--frame", "-o", "--size", "--background", "--alpha", "--renderer"},
                            {});
    CEffectProject project;
    LoadProjectOrFail(project, line.RequiredPath("project path"));
    if (!line.Has("--frame") || !line.Has("-o")) {
        throw CUsageError("render needs --frame N and -o FRAME.png");
    }
    // The frame must lie within 0 to DurationFrames - 1, so a 100-frame project takes 0 to 99.
    const int frame = line.Int("--frame", 0, 0, project.DurationFrames() - 1);
    const std::string output = line.Text("-o");
    const std::string extension = LowerExtensionOf(output);
    if (extension != "png" && extension != "bmp" && extension != "jpg" && extension != "jpeg") {
        throw CUsageError("-o takes a .png, .bmp or .jpg file");
    }

    ApplyAlphaMode(project, line);
    CHeadlessRenderer renderer(project, ChosenRenderer(line));
    int width = 0, height = 0;
    if (line.Size("--size", width, height)) {
        renderer.SetOutputSize(width, height);
    }
    const int background = line.Choice("--background", PublishBackgroundWords(), -1);
    if (background >= 0) {
        renderer.SetPublishBackground(static_cast<PublishBackground>(background));
    }

    CRgbImage picture;
    const bool rendered = renderer.RenderStill(frame, picture);
    // Media warnings print before a render failure is reported, and also on success.
    WarnAboutMedia(renderer.Media());
    if (!rendered) {
        throw CCommandFailure("Cannot render frame " + std::to_string(frame) + " of " + project.GetPath() +
                              ": " + renderer.ErrorText());
    }
    // The flip turns the rows into the top-down order SavePicture writes.
    picture.FlipRows();
    if (const SIoResult saved = SavePicture(picture, output); !saved) {
        throw CCommandFailure("Cannot write " + output + ": " + saved.message);
    }
    return 0;
}
