// Two small services that the filters' own code calls: the notice through which a transformer
// reports a failure the user ought to acknowledge, and the image-mode query without the depth
// scale.
#pragma once

// Shows nothing (no dialog); the message goes to the host's log. Always answers 1: the notice
// counts as acknowledged and the caller carries on. A null message logs an empty line.
extern "C" int ErrorOk(const char* message);

// Whether an image of the host mode has 8 bits per channel and how many bytes one pixel takes
// (multichannel counts one plane). Modes without pixels of their own (bitmap, indexed, 5, 6) and
// modes above 15 leave both outputs as they were.
void GetImageStuff(int imageMode, bool& is8Bit, int& bytesPerPixel);
