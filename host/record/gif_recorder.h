#pragma once
// Recording: every frame shown, as one frame of an animated GIF in the
// VGA's own 256 colours. The GIF plays at the emulated display's rate, one
// 70 Hz refresh a frame, whatever speed the machine ran at; each frame
// holds only the rectangle that changed, and a new palette when the DAC
// changed.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/record/replaced_file.h"
#include "platform/machine.h"

struct GifFileType;

namespace host {

// The emulated display's refresh rate, in refreshes a second.
constexpr uint32_t display_hz = 70;

// How long frame `index` (from 0) lasts in the GIF, in hundredths of a
// second: the delays add up to index / 70 s, rounded, at every frame.
uint16_t frame_delay_cs(uint32_t index);

// One recording, from open to close; the session keeps one for --record.
class gif_recorder {
  public:
    gif_recorder() = default;
    ~gif_recorder();
    gif_recorder(const gif_recorder&) = delete;
    gif_recorder& operator=(const gif_recorder&) = delete;

    // Begins the file beside `file`, which is replaced only when close
    // succeeds; false with the reason in `error`.
    bool open(const std::string& file, std::string& error);
    // Adds the picture as the next frame. The GIF keeps the size of the
    // first picture; later ones of another size are scaled into it. With
    // `only_if_changed`, a picture the GIF already shows is left out.
    void add(const pc::picture& p, bool only_if_changed = false);
    // Writes the end of the file and puts it in place; false when anything
    // could not be written or no frame was added, the target then as it was.
    bool close(std::string& error);
    // The frames added so far.
    uint32_t frames() const { return frames_; }

  private:
    bool put_frame(const pc::picture& p, bool only_if_changed);

    replaced_file out_;
    GifFileType* gif_ = nullptr;
    std::string file_;
    std::string error_;
    uint32_t frames_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> previous_;  // the picture as the GIF shows it so far
    std::vector<uint8_t> current_;
    std::array<std::array<uint8_t, 3>, 256> global_palette_{};
    std::array<std::array<uint8_t, 3>, 256> previous_palette_{};
};

}  // namespace host
