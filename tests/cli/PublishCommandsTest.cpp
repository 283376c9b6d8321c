/*
 * Runs the command-line tool as a separate process through RunCli and checks what its simulate,
 * render, publish and formats commands write and how they exit. The fixture gives every test a
 * fresh temporary folder holding a 64 x 48 looping project of 45 frames at 10 frames per second,
 * numbered 0 to 44, and each test renders or publishes from it. Results are compared byte for byte
 * across runs, or by PSNR against pictures decoded by ffmpeg or drawn by CSwfPlayer, with floors
 * set near each format's own loss. Exit code 0 is success, 2 a usage error, and 1 a refusal or a
 * failure while writing.
 */
#include "base/Paths.h"
#include "cli/CliTestSupport.h"
#include "render/SwfPlayer.h"
#include "support/FileContents.h"
#include "support/ImageTestSupport.h"
#include "support/MovieProbe.h"
#include "support/TempFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

// A small looping Fire project: 45 frames at 10 frames per second, long enough for its particles.
class PublishCommandsTest : public ::testing::Test {
protected:
    // Builds the project with `new` before each test; a fatal failure here makes gtest skip the
    // test body, so no test runs against a missing project.
    void SetUp() override {
        const ProcessResult created =
            RunCli({"new", project, "--stage", "64x48", "--fps", "10", "--frames", "45"});
        ASSERT_EQ(created.exitCode, 0) << created.errors;
    }

    // Must stay declared before project: members are initialized in declaration order, and
    // project's initializer calls folder.File, which needs the folder already constructed.
    CTempFolder folder;
    const std::string project = folder.File("loop.pdm");
};

TEST_F(PublishCommandsTest, SimulateIsDeterministicAndFollowsItsRange) {
    // Frames 3 to 7 are five frames, and two passes give ten lines in all, the first being pass 0
    // frame 3 and the last pass 1 frame 7.
    const std::vector<std::string> arguments = {"simulate", project,      "--from",   "3", "--to",
                                                "7",        "--prebuild", "--passes", "2"};
    const ProcessResult first = RunCli(arguments);
    const ProcessResult second = RunCli(arguments);
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    // Equal output from two separate processes is what shows the simulation is deterministic.
    EXPECT_EQ(first.output, second.output);

    std::istringstream lines(first.output);
    std::vector<nlohmann::json> frames;
    // Each line of standard output must parse as JSON; a line that does not makes parse throw and
    // fails the test.
    for (std::string line; std::getline(lines, line);) {
        frames.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_EQ(frames[0]["pass"], 0);
    EXPECT_EQ(frames[0]["frame"], 3);
    EXPECT_EQ(frames[9]["pass"], 1);
    EXPECT_EQ(frames[9]["frame"], 7);
    EXPECT_GT(frames[0]["objects"].get<int>(), 0); // the pre-built loop starts full
    // The checksum is checked only by its length of 16 characters.
    EXPECT_EQ(frames[0]["checksum"].get<std::string>().size(), 16u);

    // A range that runs backwards is a usage error, exit 2.
    EXPECT_EQ(RunCli({"simulate", project, "--from", "9", "--to", "3"}).exitCode, 2);
    // Frames are numbered from 0, so --to 45 on a 45-frame project is one past the last frame and
    // also a usage error.
    EXPECT_EQ(RunCli({"simulate", project, "--to", "45"}).exitCode, 2);
}

// In every alpha mode (the default first); the picture sequence's background is transparent.
TEST_F(PublishCommandsTest, RenderGivesTheFrameThatPublishingWrites) {
    // Holds frame 12 as published in each alpha mode, in loop order: default, classic, straight,
    // premultiplied.
    std::vector<std::string> frame12;
    // An empty mode means leaving --alpha off, so the first pass checks the default.
    for (const std::string alpha : {"", "classic", "straight", "premultiplied"}) {
        std::vector<std::string> options;
        if (!alpha.empty()) {
            options = {"--alpha", alpha};
        }
        // Each mode publishes into its own folder, "f" followed by the mode name, so the sequences
        // do not overwrite each other.
        std::vector<std::string> publish = {"publish", project, "--format",
                                            "images",  "-o",    folder.File("f" + alpha)};
        publish.insert(publish.end(), options.begin(), options.end());
        const ProcessResult published = RunCli(publish);
        ASSERT_EQ(published.exitCode, 0) << published.errors;
        for (const std::string frame : {"0", "12"}) {
            // Every render writes the same still file; it is read back before the next render
            // replaces it.
            std::vector<std::string> render = {"render", project, "--frame",
                                               frame,    "-o",    folder.File("still.png")};
            render.insert(render.end(), options.begin(), options.end());
            const ProcessResult rendered = RunCli(render);
            ASSERT_EQ(rendered.exitCode, 0) << rendered.errors;
            // Published names are the project's stem, a dash and the frame padded to five digits:
            // for "12", 5 - 2 gives three zeros and "loop-00012.png".
            EXPECT_EQ(ReadFileText(folder.File("still.png")),
                      ReadFileText(folder.File("f" + alpha + "/loop-" + std::string(5 - frame.size(), '0') +
                                               frame + ".png")))
                << "frame " << frame << " alpha " << alpha;
        }
        frame12.push_back(ReadFileText(folder.File("f" + alpha + "/loop-00012.png")));
    }
    // Index 0 is the run without --alpha and index 2 the straight run, so equal bytes show which
    // mode is the default.
    EXPECT_EQ(frame12[0], frame12[2]) << "straight is the default";
    EXPECT_NE(frame12[1], frame12[2]);
    EXPECT_NE(frame12[2], frame12[3]);
    // Unknown alpha words are usage errors for both render and publish, and a word merely starting
    // with a valid one is refused too.
    EXPECT_EQ(
        RunCli({"render", project, "--frame", "0", "-o", folder.File("x.png"), "--alpha", "linear"}).exitCode,
        2);
    EXPECT_EQ(RunCli({"publish", project, "--alpha", "straightish"}).exitCode, 2);
}

// Fills one frame number into a printf pattern holding a single %05d, so "decoded-%05d.png" with 7
// gives "decoded-00007.png", and loads that picture. EXPECT is used instead of ASSERT because
// gtest's fatal assertions need a function returning void; a failed load is recorded and the
// picture is returned anyway.
CRgbImage LoadFrame(const std::string& pattern, int frame) {
    char name[64];
    std::snprintf(name, sizeof name, pattern.c_str(), frame);
    CRgbImage picture;
    EXPECT_TRUE(picture.Load(name)) << name;
    return picture;
}

// A published movie played as a background gives back every frame in its place: each frame, asked
// for backwards, is what libavcodec itself decodes from the movie (studio range, as the encoder
// writes it), and it is closer to the same frame published as a picture than to its
// neighbours. How close is the video's own loss at quality Best: at 64 x 48 the halved color
// resolution alone costs about 31 dB on this effect.
TEST_F(PublishCommandsTest, PublishedSwfPlaysBackEveryFrameInPlace) {
    // Classic frames keep the color as drawn, which the movie (without alpha) shows.
    ASSERT_EQ(
        RunCli({"publish", project, "--format", "images", "--alpha", "classic", "-o", folder.File("frames")})
            .exitCode,
        0);
    const ProcessResult published =
        RunCli({"publish", project, "--format", "swf", "--quality", "best", "-o", folder.File("clip")});
    ASSERT_EQ(published.exitCode, 0) << published.errors;
    // ffmpeg decodes the same movie into RGB pictures numbered from 0, so decoded-00043.png is
    // frame 43 as CSwfPlayer counts it.
    const ProcessResult decoded = RunProcess({"ffmpeg", "-v", "error", "-i", folder.File("clip.swf"), "-vf",
                                              "format=rgb24", "-start_number", "0",
                                              folder.File("decoded-%05d.png")});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.errors;
    CSwfPlayer player;
    ASSERT_TRUE(player.Open(folder.File("clip.swf")));
    // 45 frames shows the movie holds one frame per project frame.
    ASSERT_EQ(player.FrameCount(), 45);
    CRgbImage played;
    played.Create(64, 48, false);
    // Visits 43, 37, 31, 25, 19, 13, 7 and 1, which keeps frame - 1 and frame + 1 inside the
    // published frames 0 to 44.
    for (int frame = 43; frame >= 1; frame -= 6) {
        ASSERT_TRUE(player.DrawFrame(frame, played));
        EXPECT_GT(PicturePsnr(LoadFrame(folder.File("decoded-%05d.png"), frame), played), 50.0)
            << "frame " << frame;
        const std::string pictures = folder.File("frames/loop-%05d.png");
        // The played frame must pass 27 dB against its own published picture and score higher than
        // against either neighbour, so a player off by one frame fails.
        const double here = PicturePsnr(LoadFrame(pictures, frame), played);
        EXPECT_GT(here, 27.0) << "frame " << frame;
        EXPECT_GT(here, PicturePsnr(LoadFrame(pictures, frame - 1), played)) << "frame " << frame;
        EXPECT_GT(here, PicturePsnr(LoadFrame(pictures, frame + 1), played)) << "frame " << frame;
    }
}

// Sorenson Spark is studio range (black 16, white 235) in every player: a movie published as SWF
// or FLV and decoded by libavcodec gives the frames that were rendered, within the loss of the
// video itself, over a dark flat color (which full-range samples played darker still) and over
// one of our own movies as the background.
TEST_F(PublishCommandsTest, SparkMoviesPlayElsewhereInTheRenderedColors) {
    // A second project of the same size and length, on a flat dark color.
    const std::string dark = folder.File("dark.pdm");
    ASSERT_EQ(RunCli({"new", dark, "--stage", "64x48", "--fps", "10", "--frames", "45", "--background-color",
                      "303030"})
                  .exitCode,
              0);
    // A movie published by the tool, then used as the background of a third project.
    const std::string ownMovie = folder.File("own.swf");
    ASSERT_EQ(RunCli({"publish", dark, "--format", "swf", "--quality", "best", "-o", ownMovie}).exitCode, 0);
    const std::string overMovie = folder.File("over-movie.pdm");
    ASSERT_EQ(RunCli({"new", overMovie, "--stage", "64x48", "--fps", "10", "--frames", "45", "--background",
                      ownMovie})
                  .exitCode,
              0);
    for (const std::string& source : {dark, overMovie}) {
        // The stem, "dark" or "over-movie", is also the prefix publish gives each picture, which
        // the reference pattern relies on.
        const std::string name = std::filesystem::path(source).stem();
        const std::string frames = folder.File(name + "-frames");
        // The workspace background with classic alpha gives pictures in the colors the movie
        // shows; these are the reference.
        ASSERT_EQ(RunCli({"publish", source, "--format", "images", "--background", "workspace", "--alpha",
                          "classic", "-o", frames})
                      .exitCode,
                  0);
        // The reference sequence is read at 64 x 48 like the movies, and must come back as 45
        // frames.
        const SDecodedMovie reference = DecodeMovie(frames + "/" + name + "-%05d.png", 64, 48);
        ASSERT_TRUE(DecodedCleanly(reference, 45)) << reference.errors;
        for (const std::string format : {"swf", "flv"}) {
            SCOPED_TRACE(name + " " + format);
            const std::string movie = folder.File(name + "." + format);
            const ProcessResult published = RunCli({"publish", source, "--format", format, "--quality", "best",
                                                    "--background", "workspace", "-o", movie});
            ASSERT_EQ(published.exitCode, 0) << published.errors;
            const SDecodedMovie decoded = DecodeMovie(movie, 64, 48);
            ASSERT_TRUE(DecodedCleanly(decoded, 45)) << decoded.errors;
            // The halved color resolution costs about 30 dB on this effect (libavcodec's own encoder
            // loses as much); colors written in full range lost 2 dB more.
            double lowest = 99;
            for (std::size_t i = 0; i < 45; ++i) {
                lowest = std::min(lowest, ColorPsnr(decoded.frames[i], reference.frames[i]));
            }
            EXPECT_GE(lowest, 29.0);
        }
    }
}

// A movie given to `new` as background and effect source plays under the effect: each rendered
// frame is closer to the movie's own frame at that time than to another of its frames.
TEST_F(PublishCommandsTest, MoviesPlayAsBackgroundAndEffectSourceFromTheCommandLine) {
    // The fixture's loop published as a movie, then given to a 60-frame project both as background
    // and through --mask.
    const std::string movie = folder.File("clip.swf");
    ASSERT_EQ(RunCli({"publish", project, "--format", "swf", "--quality", "best", "-o", movie}).exitCode, 0);
    const std::string overMovie = folder.File("over-movie.pdm");
    const ProcessResult created = RunCli({"new", overMovie, "--stage", "64x48", "--fps", "10", "--frames",
                                          "60", "--background", movie, "--mask", movie});
    ASSERT_EQ(created.exitCode, 0) << created.errors;
    CSwfPlayer player;
    ASSERT_TRUE(player.Open(movie));
    // Draws a frame of the published movie itself, to compare each rendered still with.
    const auto movieFrame = [&player](int frame) {
        CRgbImage picture;
        picture.Create(64, 48, false);
        EXPECT_TRUE(player.DrawFrame(frame, picture));
        return picture;
    };
    // 35 - frame maps 5 to 30 and 30 to 5, so each still is also measured against the other tested
    // time and must be nearer its own.
    for (const int frame : {5, 30}) {
        const std::string still = folder.File("over-movie.png");
        const ProcessResult rendered = RunCli({"render", overMovie, "--frame", std::to_string(frame),
                                               "--background", "workspace", "-o", still});
        ASSERT_EQ(rendered.exitCode, 0) << rendered.errors;
        // No warning may appear on stderr while the movies are read.
        EXPECT_EQ(rendered.errors.find("warning"), std::string::npos) << rendered.errors;
        CRgbImage picture;
        ASSERT_TRUE(picture.Load(still));
        EXPECT_GT(PicturePsnr(picture, movieFrame(frame)), PicturePsnr(picture, movieFrame(35 - frame)))
            << "frame " << frame;
    }
}

// A picture the project points to that can no longer be read leaves the run going, as the preview
// does, with one warning on stderr naming the file and the cause.
TEST_F(PublishCommandsTest, UnreadablePicturesAreNamedOnceAndTheRunGoesOn) {
    // Two valid pictures are made first so that `new` accepts them, then broken once the project
    // points to them.
    const std::string background = folder.File("background.png");
    const std::string mask = folder.File("mask.png");
    ASSERT_EQ(RunCli({"render", project, "--frame", "0", "-o", background}).exitCode, 0);
    ASSERT_EQ(RunCli({"render", project, "--frame", "0", "-o", mask}).exitCode, 0);
    const std::string pointing = folder.File("pointing.pdm");
    const ProcessResult created = RunCli({"new", pointing, "--stage", "64x48", "--fps", "10", "--frames",
                                          "60", "--background", background, "--mask", mask});
    ASSERT_EQ(created.exitCode, 0) << created.errors;
    // The background still exists but no longer holds a picture, while the mask is gone, so the
    // two causes differ.
    std::ofstream(background, std::ios::trunc) << "no longer a picture";
    std::filesystem::remove(mask);

    // Each command that reads the project must carry on past both pictures with exit 0.
    const std::vector<std::string> runs[] = {
        {"render", pointing, "--frame", "3", "-o", folder.File("still.png")},
        {"simulate", pointing, "--to", "2"},
        {"publish", pointing, "--format", "images", "-o", folder.File("frames")},
    };
    for (const std::vector<std::string>& run : runs) {
        SCOPED_TRACE(run[0]);
        const ProcessResult result = RunCli(run);
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        // The first match must exist and a search from just after it must find nothing, so each
        // path is named exactly once per run.
        for (const std::string& file : {background, mask}) {
            const std::size_t first = result.errors.find(file);
            ASSERT_NE(first, std::string::npos) << result.errors;
            EXPECT_EQ(result.errors.find(file, first + 1), std::string::npos) << result.errors;
        }
        // The removed mask is reported with "does not exist".
        EXPECT_NE(result.errors.find("does not exist"), std::string::npos) << result.errors;
    }
}

TEST_F(PublishCommandsTest, EveryFormatPublishesTheSameBytesTwice) {
    // Each case pairs its options with the file to compare, relative to the folder; publish adds
    // the extension to the -o name, so "a/clip" becomes "a/clip.avi", while for image sequences -o
    // names a folder and the last frame's picture is read.
    const struct {
        std::vector<std::string> options;
        std::string file;
    } cases[] = {
        {{"--format", "avi", "-o", folder.File("a/clip")}, "a/clip.avi"},
        {{"--format", "avi", "--codec", "FFV1", "-o", folder.File("b/clip")}, "b/clip.avi"},
        {{"--format", "swf", "--quality", "best", "-o", folder.File("c/clip")}, "c/clip.swf"},
        {{"--format", "flv", "-o", folder.File("d/clip")}, "d/clip.flv"},
        {{"--format", "images", "--image-format", "jpeg", "--alpha-separate", "-o", folder.File("e")},
         "e/loop-alpha-00044.bmp"},
        {{"--format", "gif", "-o", folder.File("f/clip")}, "f/clip.gif"},
        {{"--format", "images", "--image-format", "tiff", "-o", folder.File("g")}, "g/loop-00044.tif"},
        {{"--format", "webm", "--html", "-o", folder.File("h/clip")}, "h/clip.webm"},
        {{"--format", "mp4", "--html", "-o", folder.File("i/clip")}, "i/clip.mp4"},
        {{"--format", "mov", "-o", folder.File("j/clip")}, "j/clip.mov"},
    };
    for (const auto& c : cases) {
        // Creates the case's folder first; publishing into a folder that does not exist fails, as
        // the last test shows.
        std::filesystem::create_directories(std::filesystem::path(folder.File(c.file)).parent_path());
        std::vector<std::string> arguments = {"publish", project};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProcessResult first = RunCli(arguments);
        ASSERT_EQ(first.exitCode, 0) << c.file << ": " << first.errors;
        const std::string bytes = ReadFileText(folder.File(c.file));
        // An empty file would let the second comparison pass with nothing published.
        ASSERT_FALSE(bytes.empty()) << c.file;
        ASSERT_EQ(RunCli(arguments).exitCode, 0);
        EXPECT_EQ(ReadFileText(folder.File(c.file)), bytes) << c.file;
    }
    // The SWF case wrote a page without --html, beside the two formats that asked for one.
    for (const char* page : {"c/clip.html", "h/clip.html", "i/clip.html"}) {
        EXPECT_TRUE(std::filesystem::exists(folder.File(page))) << page;
    }
    // -count_frames makes ffprobe read every frame to count them; "csv=p=0" prints only the
    // values, here flv1 (Sorenson Spark) and 45.
    const ProcessResult probe =
        RunProcess({"ffprobe", "-v", "error", "-count_frames", "-show_entries",
                    "stream=codec_name,nb_read_frames", "-of", "csv=p=0", folder.File("c/clip.swf")});
    EXPECT_EQ(probe.output, "flv1,45\n");
}

// Each movie against the PNG frames of the same run, published with the same background.
TEST_F(PublishCommandsTest, MoviesKeepTheRenderedFramesAndTheirAlpha) {
    // Each case names the format, the background and alpha used for both publishes, the codec
    // ffprobe must report, and PSNR floors for color and alpha.
    const struct {
        const char* format;
        const char* background;
        const char* alpha;
        const char* codec;
        const char* alphaDecoder; // "" when the movie's alpha is not compared
        double colorFloor;
        double alphaFloor;
    } cases[] = {
        {"gif", "workspace", "classic", "gif", "", 28, 0},
        {"webm", "transparent", "classic", "vp9", "libvpx-vp9", 30, 30},
        // 4:2:0 halves the color of particles a pixel or two wide in a 64 x 48 frame.
        {"mp4", "flat", "classic", "h264", "", 27, 0},
        {"mov", "transparent", "classic", "prores", "prores", 40, 40},
        // Straight alpha of additive light: its color is saturated where alpha is low, which the
        // halved color resolution of VP9 keeps a little less well.
        {"webm", "transparent", "straight", "vp9", "libvpx-vp9", 28, 30},
        {"mov", "transparent", "straight", "prores", "prores", 40, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.alpha);
        // The reference pictures go to a folder named by background and alpha, e.g.
        // "reference-transparent-classic".
        const std::string frames = folder.File(std::string("reference-") + c.background + "-" + c.alpha);
        ASSERT_EQ(RunCli({"publish", project, "--format", "images", "--background", c.background, "--alpha",
                          c.alpha, "-o", frames})
                      .exitCode,
                  0);
        const ProcessResult published = RunCli({"publish", project, "--format", c.format, "--background",
                                                c.background, "--alpha", c.alpha, "-o", folder.File("clip")});
        ASSERT_EQ(published.exitCode, 0) << published.errors;
        const std::string movie = folder.File(std::string("clip.") + c.format);

        // ProbeVideo must report the codec, the 64 x 48 size and all 45 frames.
        const std::optional<SVideoFacts> facts = ProbeVideo(movie);
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->codec, c.codec);
        EXPECT_EQ(facts->width, 64);
        EXPECT_EQ(facts->height, 48);
        EXPECT_EQ(facts->frameCount, 45);
        // For GIF the check is the duration, 45 frames at 10 per second giving 4.5 s within 5 ms;
        // the other formats must report a frame rate of exactly 10/1.
        if (std::string(c.format) == "gif") {
            EXPECT_NEAR(facts->duration, 4.5, 0.005);
        } else {
            EXPECT_EQ(facts->frameRate, "10/1");
        }

        const SDecodedMovie reference = DecodeMovie(frames + "/loop-%05d.png", 64, 48);
        // DecodeMovie is handed the case's decoder name, empty for the cases whose alpha is not
        // compared.
        const SDecodedMovie decoded = DecodeMovie(movie, 64, 48, c.alphaDecoder);
        ASSERT_TRUE(DecodedCleanly(reference, 45)) << reference.errors;
        ASSERT_TRUE(DecodedCleanly(decoded, 45)) << decoded.errors;
        for (std::size_t i = 0; i < 45; ++i) {
            // With no decoder named, only color is compared, frame by frame, against colorFloor.
            if (*c.alphaDecoder == '\0') {
                EXPECT_GE(ColorPsnr(decoded.frames[i], reference.frames[i]), c.colorFloor) << "frame " << i;
                continue;
            }
            // The color of a transparent frame is what it shows laid over something.
            EXPECT_GE(ColorPsnr(OverBlack(decoded.frames[i]), OverBlack(reference.frames[i])), c.colorFloor)
                << "frame " << i;
            EXPECT_GE(AlphaPsnr(decoded.frames[i], reference.frames[i]), c.alphaFloor) << "frame " << i;
        }
    }
}

// The listing is tab-separated as format, description and yes or no; mp4, listed with no, then
// refuses a transparent background with exit 2 and a message.
TEST_F(PublishCommandsTest, FormatsSayWhatTheyCarry) {
    const ProcessResult listing = RunCli({"formats"});
    ASSERT_EQ(listing.exitCode, 0) << listing.errors;
    for (const char* line :
         {"gif\tGIF animation (each pixel drawn or transparent)\tyes\n", "webm\tWebM (VP9)\tyes\n",
          "mp4\tMP4 (H.264)\tno\n", "mov\tMOV (ProRes 4444)\tyes\n",
          "images --image-format tiff\tTIFF sequence\tyes\n"}) {
        EXPECT_NE(listing.output.find(line), std::string::npos) << line << listing.output;
    }

    const ProcessResult noAlpha =
        RunCli({"publish", project, "--format", "mp4", "--background", "transparent"});
    EXPECT_EQ(noAlpha.exitCode, 2);
    EXPECT_NE(noAlpha.errors.find("mp4 cannot carry a transparent background"), std::string::npos)
        << noAlpha.errors;
}

// Refusals and failures while publishing exit with 1, unlike usage errors.
TEST_F(PublishCommandsTest, RefusalsAndFailuresExitWithOne) {
    // Too short for a loop of these particles.
    ASSERT_EQ(RunCli({"new", folder.File("short.pdm"), "--frames", "20"}).exitCode, 0);
    // --yes does not get past this refusal: the project is too short to publish as a loop.
    const ProcessResult refused = RunCli({"publish", folder.File("short.pdm"), "--yes"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.errors.find("too short for a looping movie"), std::string::npos) << refused.errors;

    // An ending project asks for confirmation: without --yes publish stops with exit 1 and names
    // --yes, and with it the same publish succeeds.
    ASSERT_EQ(RunCli({"new", folder.File("ending.pdm"), "--frames", "20", "--mode", "ending"}).exitCode, 0);
    const std::vector<std::string> ending = {"publish", folder.File("ending.pdm"), "--format", "images",
                                             "-o",      folder.File("ending")};
    const ProcessResult asked = RunCli(ending);
    EXPECT_EQ(asked.exitCode, 1);
    EXPECT_NE(asked.errors.find("--yes"), std::string::npos);
    std::vector<std::string> confirmed = ending;
    confirmed.push_back("--yes");
    EXPECT_EQ(RunCli(confirmed).exitCode, 0);

    // A plain file named "blocked" stands where the output folder's parent must be, so writing
    // fails and the error names the path.
    std::ofstream(folder.File("blocked")) << "a file where the output folder should be";
    const ProcessResult blocked =
        RunCli({"publish", project, "--format", "images", "-o", folder.File("blocked/frames")});
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_NE(blocked.errors.find("blocked/frames"), std::string::npos) << blocked.errors;

    // A disk that fills up: the file-size limit makes writes fail the way a full disk does.
    for (const std::string format : {"images", "avi", "swf", "gif", "webm", "mp4", "mov"}) {
        // prlimit caps every file the started process writes at 1500 bytes, so the binary is
        // started by its path under prlimit; each format must exit 1 and name its output path.
        const ProcessResult full =
            RunProcess({"prlimit", "--fsize=1500", JoinPath(AppFolder(), "vantorix-cli"), "publish", project,
                        "--format", format, "-o", folder.File("full")});
        EXPECT_EQ(full.exitCode, 1) << format << ": " << full.errors;
        EXPECT_NE(full.errors.find(folder.File("full")), std::string::npos) << full.errors;
    }

    // A folder two levels deep that does not exist is not created for a single movie file: exit 1,
    // and the error names clip.flv.
    const ProcessResult noFolder =
        RunCli({"publish", project, "--format", "flv", "-o", folder.File("none/x/clip")});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_NE(noFolder.errors.find("clip.flv"), std::string::npos) << noFolder.errors;
}

} // namespace
