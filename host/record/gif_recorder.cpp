#include "host/record/gif_recorder.h"

#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "host/record/screenshot.h"
#include "host/terminal/outside_text.h"

namespace host {
namespace {

constexpr int colours = 256;

struct colour_map {
    ColorMapObject* map = nullptr;
    explicit colour_map(const std::array<std::array<uint8_t, 3>, 256>& palette) {
        map = GifMakeMapObject(colours, nullptr);
        if (map == nullptr) {
            return;
        }
        for (int i = 0; i < colours; ++i) {
            map->Colors[i] = GifColorType{dac_to_8bit(palette[i][0]), dac_to_8bit(palette[i][1]),
                                          dac_to_8bit(palette[i][2])};
        }
    }
    ~colour_map() { GifFreeMapObject(map); }
    colour_map(const colour_map&) = delete;
    colour_map& operator=(const colour_map&) = delete;
};

// The part of the picture that differs from what the GIF shows.
struct rectangle {
    int left, top, width, height;
};

rectangle changed_rectangle(const uint8_t* now, const uint8_t* before, int width, int height) {
    int top = height, bottom = -1, left = width, right = -1;
    for (int y = 0; y < height; ++y) {
        const uint8_t* a = now + static_cast<std::size_t>(y) * width;
        const uint8_t* b = before + static_cast<std::size_t>(y) * width;
        if (std::memcmp(a, b, static_cast<std::size_t>(width)) == 0) {
            continue;
        }
        top = std::min(top, y);
        bottom = y;
        int x0 = 0;
        while (a[x0] == b[x0]) {
            ++x0;
        }
        int x1 = width - 1;
        while (a[x1] == b[x1]) {
            --x1;
        }
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    if (bottom < 0) {
        return rectangle{0, 0, 1, 1};  // an unchanged frame still takes its time
    }
    return rectangle{left, top, right - left + 1, bottom - top + 1};
}

// giflib's reason, or the system's where a write failed (a full disk).
std::string write_error(int code) {
    if ((code == E_GIF_ERR_WRITE_FAILED || code == E_GIF_ERR_CLOSE_FAILED) && errno != 0) {
        return std::strerror(errno);
    }
    return GifErrorString(code);
}

}  // namespace

uint32_t refresh_delay_cs(uint64_t from, uint64_t to) {
    auto at = [](uint64_t refresh) { return (refresh * 100 + display_hz / 2) / display_hz; };
    return static_cast<uint32_t>(at(to) - at(from));
}

gif_recorder::~gif_recorder() {
    std::string ignored;
    close(waiting_from_ + 1, ignored);
}

bool gif_recorder::open(const std::string& file, std::string& error) {
    file_ = file;
    if (!out_.begin(file, error)) {
        error = "cannot create " + shown_path(file) + ": " + error;
        return false;
    }
    // giflib closes the descriptor it is given; the file keeps its own.
    int fd = dup(out_.fd());
    int code = 0;
    gif_ = fd < 0 ? nullptr : EGifOpenFileHandle(fd, &code);
    if (gif_ == nullptr) {
        error = "cannot create " + shown_path(file) + ": " +
                (fd < 0 ? std::strerror(errno) : GifErrorString(code));
        if (fd >= 0) {
            ::close(fd);
        }
        out_.discard();
        return false;
    }
    EGifSetGifVersion(gif_, true);
    return true;
}

void gif_recorder::add(const pc::picture& p, uint64_t refresh) {
    if (gif_ == nullptr || !error_.empty() || p.width <= 0 || p.height <= 0) {
        return;
    }
    errno = 0;
    if (width_ == 0 && !begin(p)) {
        error_ = write_error(gif_->Error);
        return;
    }
    scale_into(p, scaled_);
    if (waiting_ && scaled_ == waiting_pixels_ && p.palette == waiting_palette_) {
        return;  // what the display already shows, shown on
    }
    if (waiting_ && !put_waiting(std::max(refresh, waiting_from_ + 1))) {
        error_ = write_error(gif_->Error);
        return;
    }
    waiting_pixels_.swap(scaled_);
    waiting_palette_ = p.palette;
    waiting_from_ = refresh;
    waiting_ = true;
}

// The screen's size, the global palette and the loop, from the first picture.
bool gif_recorder::begin(const pc::picture& p) {
    width_ = p.width;
    height_ = p.height;
    global_palette_ = p.palette;
    previous_palette_ = p.palette;
    colour_map global(p.palette);
    if (global.map == nullptr ||
        EGifPutScreenDesc(gif_, width_, height_, 8, 0, global.map) == GIF_ERROR) {
        return false;
    }
    // Play for ever, as the program did.
    const GifByteType loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 3, loop) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
        return false;
    }
    previous_.assign(static_cast<std::size_t>(width_) * height_, 0);
    return true;
}

// A picture of another size (the unchained mode's 400 lines in a recording
// begun in mode 13h, text mode's 720 x 400, or the other way round) fills
// the recording's screen as a monitor shows it: by the nearest pixel, every
// other line or each line twice.
void gif_recorder::scale_into(const pc::picture& p, std::vector<uint8_t>& out) const {
    out.assign(static_cast<std::size_t>(width_) * height_, 0);
    for (int y = 0; y < height_; ++y) {
        int from_y = static_cast<int>(int64_t{y} * p.height / height_);
        const uint8_t* source = p.pixels.data() + static_cast<std::size_t>(from_y) * p.width;
        uint8_t* target = out.data() + static_cast<std::size_t>(y) * width_;
        if (p.width == width_) {
            std::memcpy(target, source, static_cast<std::size_t>(width_));
            continue;
        }
        for (int x = 0; x < width_; ++x) {
            target[x] = source[int64_t{x} * p.width / width_];
        }
    }
}

// The waiting picture, shown until refresh `until`. A GIF delay holds at
// most 655.35 s: a longer showing goes on in frames that change nothing.
bool gif_recorder::put_waiting(uint64_t until) {
    constexpr uint32_t longest_delay_cs = 65535;
    uint32_t delay = refresh_delay_cs(waiting_from_, until);
    bool first = true;
    do {
        uint32_t part = std::min(delay, longest_delay_cs);
        if (!put_frame(first ? waiting_pixels_ : previous_,
                       first ? waiting_palette_ : previous_palette_, part)) {
            return false;
        }
        first = false;
        delay -= part;
    } while (delay > 0);
    waiting_ = false;
    return true;
}

bool gif_recorder::put_frame(const std::vector<uint8_t>& now,
                             const std::array<std::array<uint8_t, 3>, 256>& palette,
                             uint32_t delay_cs) {
    bool first = frames_ == 0;
    bool new_palette = palette != previous_palette_;
    rectangle r = first || new_palette
                      ? rectangle{0, 0, width_, height_}
                      : changed_rectangle(now.data(), previous_.data(), width_, height_);

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = static_cast<int>(delay_cs);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    std::size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
        GIF_ERROR) {
        return false;
    }
    bool local = palette != global_palette_;
    colour_map local_map(palette);
    if (local && local_map.map == nullptr) {
        return false;
    }
    if (!local && gif_->Image.ColorMap != nullptr) {
        // giflib forgets the last frame's own palette, unfreed, when the
        // next frame has none.
        GifFreeMapObject(gif_->Image.ColorMap);
        gif_->Image.ColorMap = nullptr;
    }
    if (EGifPutImageDesc(gif_, r.left, r.top, r.width, r.height, false,
                         local ? local_map.map : nullptr) == GIF_ERROR) {
        return false;
    }
    for (int y = r.top; y < r.top + r.height; ++y) {
        // giflib takes the line as writable, but only reads it.
        auto* row =
            const_cast<GifPixelType*>(now.data() + static_cast<std::size_t>(y) * width_ + r.left);
        if (EGifPutLine(gif_, row, r.width) == GIF_ERROR) {
            return false;
        }
    }
    if (&now != &previous_) {
        previous_ = now;
    }
    previous_palette_ = palette;
    frames_ += 1;
    return true;
}

bool gif_recorder::close(uint64_t end, std::string& error) {
    if (gif_ == nullptr) {
        error = error_;
        return error_.empty();
    }
    errno = 0;
    if (waiting_ && error_.empty() && !put_waiting(std::max(end, waiting_from_ + 1))) {
        error_ = write_error(gif_->Error);
    }
    int code = 0;
    if (EGifCloseFile(gif_, &code) == GIF_ERROR && error_.empty()) {
        error_ = write_error(code);
    }
    gif_ = nullptr;
    if (frames_ == 0 && error_.empty()) {
        // A GIF without a picture is no GIF: the target stays as it was.
        error_ = "no frame was shown in a graphics mode";
    }
    if (!error_.empty()) {
        out_.discard();
    } else if (std::string why; !out_.commit(why)) {
        error_ = why;
    }
    error = error_;
    return error_.empty();
}

}  // namespace host
