#pragma once

// What the preview shows behind the particles.
enum class BackgroundDisplay : int {
    Hidden = 0,
    Background = 1,   // "Show background"
    SourceBitmap = 2, // "Show source bitmap"
};

// The display options of a preview: what is drawn, the zoom level (0 fits the stage, 1 is 100 %,
// up to 7) and where the stage centre sits from the view centre (view pixels).
struct SPreviewDisplay {
    BackgroundDisplay background = BackgroundDisplay::Background;
    bool showParticles = true;
    bool showSourceArea = false;
    // Also decides whether the media key the background: they are read anew after a change.
    bool showTransparency = false;
    bool showStageBorder = false;
    // The effect frame and its handles, drawn with the stage border while not playing.
    bool showHandles = false;
    int zoomLevel = 0;
    float panX = 0.0f;
    float panY = 0.0f;

    bool operator==(const SPreviewDisplay&) const = default;
};
