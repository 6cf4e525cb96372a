#pragma once
// Recording: the screen as the emulated display shows it, as an animated
// GIF in the VGA's own 256 colours. Each picture the display showed is one
// frame, lasting as long as the display showed it (counted in its
// refreshes, 70 a second of emulated time); each frame holds only the
// rectangle that changed, and a new palette when the DAC changed.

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

// How long a frame shown from refresh `from` until refresh `to` lasts in
// the GIF, in hundredths of a second: rounded so that the delays of frames
// one after another add up to their refreshes / 70 s, whatever the cuts.
uint32_t refresh_delay_cs(uint64_t from, uint64_t to);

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
    // The picture the display shows from refresh `refresh` on (as the
    // machine counts them). A frame is written once the next picture, or
    // close, says how long it lasted; a picture the same as the one before
    // only makes that one last longer. The GIF keeps the size of the first
    // picture; later ones of another size are scaled into it.
    void add(const pc::picture& p, uint64_t refresh);
    // Writes the last picture, shown until refresh `end`, and the end of the
    // file, and puts it in place; false when anything could not be written
    // or no picture was added, the target then as it was.
    bool close(uint64_t end, std::string& error);
    // The frames written or waiting to be.
    uint32_t frames() const { return frames_ + (waiting_ ? 1 : 0); }

  private:
    bool begin(const pc::picture& p);
    void scale_into(const pc::picture& p, std::vector<uint8_t>& out) const;
    bool put_waiting(uint64_t until);
    bool put_frame(const std::vector<uint8_t>& pixels,
                   const std::array<std::array<uint8_t, 3>, 256>& palette, uint32_t delay_cs);

    replaced_file out_;
    GifFileType* gif_ = nullptr;
    std::string file_;
    std::string error_;
    uint32_t frames_ = 0;  // written
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> previous_;  // the picture as the GIF shows it so far
    std::array<std::array<uint8_t, 3>, 256> previous_palette_{};
    std::array<std::array<uint8_t, 3>, 256> global_palette_{};
    // The picture still to be written, from its refresh on.
    bool waiting_ = false;
    std::vector<uint8_t> waiting_pixels_;
    std::array<std::array<uint8_t, 3>, 256> waiting_palette_{};
    uint64_t waiting_from_ = 0;
    std::vector<uint8_t> scaled_;
};

}  // namespace host
