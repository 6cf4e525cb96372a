/*
 * Turns a palette picture into 32-bit pixels and puts them on the window by one of two paths,
 * settled once when the window opens. A null renderer_ marks the surface path, and draw and
 * output_size branch on it. Both paths work out the picture's area, black out the rest and share
 * compose, which writes either into a streaming texture or straight into the window's memory. The
 * area, and on the surface path the output size, are remembered from the last draw, so they mean
 * something only after one.
 */
#include "host/sdl/picture_output.h"

#include <algorithm>
#include <cstring>

#include "host/record/screenshot.h"

namespace host {
namespace {

constexpr unsigned gl_renderer = 0x1F01;  // glGetString's name of the renderer

// Whether `renderer` draws on the CPU: SDL's own software renderer, or
// OpenGL whose driver is one of Mesa's software rasterizers.
bool draws_in_software(const SDL_RendererInfo& info) {
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        return true;
    }
    // Comparing six characters takes in SDL's OpenGL ES renderers too, whose names also begin with
    // "opengl". Other renderers are not asked for a GL string and count as hardware.
    if (std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    // The renderer's context is current on this thread.
    using get_string = const unsigned char* (*)(unsigned);
    // Looked up at run time, so the program need not link against a GL library.
    auto get = reinterpret_cast<get_string>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* said = get != nullptr ? get(gl_renderer) : nullptr;
    if (said == nullptr) {
        return false;
    }
    std::string name(reinterpret_cast<const char*>(said));
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (name.find(software) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A surface whose pixels are 32-bit 0x??RRGGBB, as the composed picture is.
bool takes_our_pixels(const SDL_Surface* s) {
    // compose stores whole uint32_t values without converting them, so another pixel size or
    // channel order would show wrong colours or write past the rows.
    return s != nullptr && s->format != nullptr && s->format->BytesPerPixel == 4 &&
           (s->format->format == SDL_PIXELFORMAT_RGB888 ||
            s->format->format == SDL_PIXELFORMAT_ARGB8888);
}

// Rows [top, bottom) of `s`, columns [left, right), black.
void fill_black(SDL_Surface* s, int left, int top, int right, int bottom) {
    // The bounds are clamped to the surface, so a rectangle that is empty, reversed or partly
    // outside paints only what lies inside, or nothing.
    auto* pixels = static_cast<uint8_t*>(s->pixels);
    for (int y = std::max(0, top); y < std::min(s->h, bottom); ++y) {
        // The pitch is in bytes and may exceed the width times four, so the row is found in bytes
        // before the cast.
        auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * s->pitch);
        int from = std::max(0, left), to = std::min(s->w, right);
        if (to > from) {
            std::fill(row + from, row + to, 0xff000000u);
        }
    }
}

}  // namespace

std::unique_ptr<picture_output> picture_output::open(SDL_Window* window, bool aspect,
                                                     std::string& error) {
    std::unique_ptr<picture_output> out(new picture_output(window, aspect));
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // A driver asked for by name is used even when it draws in software, and its failure is final:
    // the surface is not tried instead.
    if (asked != nullptr && *asked != '\0') {
        return out->open_renderer(error) ? std::move(out) : nullptr;
    }
    // Failing here is not the end, as the surface may still work. `error` can then hold text
    // although an output is returned, so callers go by the pointer.
    if (!out->open_renderer(error)) {
        out->renderer_ = nullptr;
    } else {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(out->renderer_, &info);
        if (!draws_in_software(info)) {
            return out;
        }
        // SDL does not let a window have a renderer and a window surface together, so the renderer
        // goes before the surface is asked for.
        SDL_DestroyRenderer(out->renderer_);
        out->renderer_ = nullptr;
    }
    // The window's own surface, in this process's memory, shown as it is
    // (through shared memory on X11) rather than through a renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (takes_our_pixels(SDL_GetWindowSurface(window))) {
        out->name_ = "window surface";
        return out;
    }
    // The surface is missing or has other pixels, so even a software renderer is taken now.
    return out->open_renderer(error) ? std::move(out) : nullptr;
}

picture_output::~picture_output() {
    // The texture goes first, because destroying the renderer frees its textures and would leave
    // this pointer dangling.
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
}

bool picture_output::open_renderer(std::string& error) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ == nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    }
    if (renderer_ == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    // Read back rather than assumed, since the second attempt above did not ask for vsync.
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    name_ = std::string("renderer ") + info.name;
    return true;
}

void picture_output::output_size(int& width, int& height) const {
    width = height = 0;
    if (renderer_ != nullptr) {
        SDL_GetRendererOutputSize(renderer_, &width, &height);
    } else {
        // Zero until the first draw on the surface.
        width = surface_width_;
        height = surface_height_;
    }
}

bool picture_output::draw(const pc::picture& picture, bool paused) {
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        const auto& c = picture.palette[i];
        // Opaque 0xAARRGGBB: components that convert to 0xff, 0x80 and 0x00 give 0xffff8000. The
        // table is rebuilt for each draw, so a palette change alone shows up.
        colours_[i] = 0xff000000u | uint32_t{dac_to_8bit(c[0])} << 16 |
                      uint32_t{dac_to_8bit(c[1])} << 8 | dac_to_8bit(c[2]);
    }
    return renderer_ != nullptr ? draw_with_renderer(picture, paused)
                                : draw_on_surface(picture, paused);
}

// The picture into its area, `out` being the area's top left.
void picture_output::compose(const pc::picture& picture, bool paused, uint32_t* out,
                             std::size_t pitch) {
    // The scaler is fitted to the sizes before it draws, and the bar comes last so that it lies
    // over the picture. `pitch` counts pixels, not bytes: callers divide SDL's by 4, so 2560 bytes
    // become 640.
    scaler_.fit(picture.width, picture.height, area_.width, area_.height);
    scaler_.draw(picture.pixels.data(), colours_, out, pitch);
    if (paused) {
        draw_bar_over(bar_, out, pitch, area_.width, area_.height);
    }
}

bool picture_output::draw_on_surface(const pc::picture& picture, bool paused) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);  // anew after a resize
    if (!takes_our_pixels(s)) {
        return false;
    }
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) {
        return false;
    }
    // Kept for output_size, so that the mouse is mapped with the same size the area was fitted to.
    surface_width_ = s->w;
    surface_height_ = s->h;
    area_ = fit_picture(s->w, s->h, picture.width, picture.height, aspect_);
    // Round the picture, black; the picture's own rows are drawn whole.
    int right = area_.x + area_.width, bottom = area_.y + area_.height;
    // Four bands that do not overlap: with a 640 x 480 area at (80, 10) on an 800 x 500 surface,
    // rows 0 to 9 and 490 to 499 in full, then columns 0 to 79 and 720 to 799 of the rows between.
    fill_black(s, 0, 0, s->w, area_.y);
    fill_black(s, 0, bottom, s->w, s->h);
    fill_black(s, 0, area_.y, area_.x, bottom);
    fill_black(s, right, area_.y, s->w, bottom);
    if (area_.width > 0 && area_.height > 0) {
        auto* pixels = static_cast<uint8_t*>(s->pixels);
        auto* top_left =
            reinterpret_cast<uint32_t*>(pixels + static_cast<std::ptrdiff_t>(area_.y) * s->pitch) +
            area_.x;
        compose(picture, paused, top_left, static_cast<std::size_t>(s->pitch) / 4);
    } else {
        // With no area to draw in, the bands need not cover everything, so the whole surface is
        // cleared.
        fill_black(s, 0, 0, s->w, s->h);
    }
    if (SDL_MUSTLOCK(s)) {
        SDL_UnlockSurface(s);
    }
    return SDL_UpdateWindowSurface(window_) == 0;
}

bool picture_output::draw_with_renderer(const pc::picture& picture, bool paused) {
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    area_ = fit_picture(out_w, out_h, picture.width, picture.height, aspect_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (area_.width > 0 && area_.height > 0) {
        // The texture is kept while the area's size stays the same and made anew when a resize or
        // another picture shape changes it.
        if (texture_ == nullptr || texture_width_ != area_.width ||
            texture_height_ != area_.height) {
            if (texture_ != nullptr) {
                SDL_DestroyTexture(texture_);
            }
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, area_.width, area_.height);
            texture_width_ = texture_ != nullptr ? area_.width : 0;
            texture_height_ = texture_ != nullptr ? area_.height : 0;
            if (texture_ != nullptr) {
                // The picture is already at its final size, so the copy is one to one and must not
                // be filtered.
                SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
            }
        }
        void* pixels = nullptr;
        int pitch = 0;
        // Locked texture memory is for writing only and need not hold the last frame, so the
        // picture is composed in full each time. If the lock fails, the cleared black frame is
        // shown.
        if (texture_ != nullptr && SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
            compose(picture, paused, static_cast<uint32_t*>(pixels),
                    static_cast<std::size_t>(pitch) / 4);
            SDL_UnlockTexture(texture_);
            SDL_Rect where{area_.x, area_.y, area_.width, area_.height};
            SDL_RenderCopy(renderer_, texture_, nullptr, &where);
        }
    }
    SDL_RenderPresent(renderer_);
    return true;
}

}  // namespace host
