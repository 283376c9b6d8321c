#include "support/MovieProbe.h"

#include "support/ProcessRunner.h"

#include <cmath>
#include <sstream>

namespace {

constexpr double kEqualPsnr = 99.0;

std::string ValueOf(const std::string& listing, const std::string& key) {
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + "=", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return "";
}

int NumberOf(const std::string& listing, const std::string& key) {
    const std::string text = ValueOf(listing, key);
    return text.empty() || text == "N/A" ? 0 : std::stoi(text);
}

double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int firstChannel,
            int channelCount) {
    if (a.size() != b.size() || a.empty()) {
        return 0;
    }
    double squares = 0;
    std::size_t samples = 0;
    for (std::size_t pixel = 0; pixel < a.size(); pixel += 4) {
        for (int c = firstChannel; c < firstChannel + channelCount; ++c, ++samples) {
            const double difference = double(a[pixel + c]) - double(b[pixel + c]);
            squares += difference * difference;
        }
    }
    if (squares == 0) {
        return kEqualPsnr;
    }
    return 10.0 * std::log10(255.0 * 255.0 / (squares / double(samples)));
}

} // namespace

std::optional<SVideoFacts> ProbeVideo(const std::string& path) {
    const ProcessResult probe =
        RunProcess({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                    "stream=codec_name,pix_fmt,width,height,nb_read_frames,r_frame_rate:format=duration",
                    "-of", "default=noprint_wrappers=1", path});
    if (probe.exitCode != 0) {
        return std::nullopt;
    }
    SVideoFacts facts;
    facts.codec = ValueOf(probe.output, "codec_name");
    facts.pixelFormat = ValueOf(probe.output, "pix_fmt");
    facts.width = NumberOf(probe.output, "width");
    facts.height = NumberOf(probe.output, "height");
    facts.frameCount = NumberOf(probe.output, "nb_read_frames");
    facts.frameRate = ValueOf(probe.output, "r_frame_rate");
    const std::string duration = ValueOf(probe.output, "duration");
    facts.duration = duration.empty() || duration == "N/A" ? 0 : std::stod(duration);
    return facts;
}

SDecodedMovie DecodeMovie(const std::string& path, int width, int height, const std::string& decoder) {
    std::vector<std::string> command{"ffmpeg", "-nostdin", "-v", "error"};
    if (!decoder.empty()) {
        command.insert(command.end(), {"-c:v", decoder});
    }
    command.insert(command.end(), {"-i", path, "-f", "rawvideo", "-pix_fmt", "rgba", "-"});
    const ProcessResult run = RunProcess(command);
    SDecodedMovie movie;
    movie.finished = run.exitCode == 0;
    movie.errors = run.errors;
    const std::size_t frameBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    for (std::size_t at = 0; frameBytes > 0 && at + frameBytes <= run.output.size(); at += frameBytes) {
        movie.frames.emplace_back(run.output.begin() + static_cast<std::ptrdiff_t>(at),
                                  run.output.begin() + static_cast<std::ptrdiff_t>(at + frameBytes));
    }
    return movie;
}

bool DecodedCleanly(const SDecodedMovie& movie, int frameCount) {
    return movie.finished && movie.errors.empty() &&
           movie.frames.size() == static_cast<std::size_t>(frameCount);
}

double ColorPsnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    return Psnr(a, b, 0, 3);
}

std::vector<std::uint8_t> OverBlack(std::vector<std::uint8_t> rgba) {
    for (std::size_t at = 0; at + 3 < rgba.size(); at += 4) {
        for (std::size_t channel = 0; channel < 3; ++channel) {
            rgba[at + channel] = static_cast<std::uint8_t>((rgba[at + channel] * rgba[at + 3] + 127) / 255);
        }
    }
    return rgba;
}

double AlphaPsnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    return Psnr(a, b, 3, 1);
}
