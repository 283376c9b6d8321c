#pragma once

class CRgbImage;

// Produces, for each project frame, the pictures that the simulation and the drawing read: the
// background frame and the current effect's source frame. The timeline asks for a frame before
// every simulation step.
class CMediaFrameProducer {
public:
    virtual ~CMediaFrameProducer() = default;
    // Makes the media pictures of project frame n current.
    virtual void ProduceMediaFrame(int frame) = 0;
    // The picture the emitter masks are built from for the frame just produced: the background
    // frame when the current effect takes its source from the background, else the effect source
    // frame (rows bottom-up); null when there is none.
    virtual const CRgbImage* MaskSource() const = 0;
    // The picture that receives the preview's copy of the mask source ("Show source bitmap"), or
    // null when nothing shows it.
    virtual CRgbImage* SourceDisplay() = 0;
};
