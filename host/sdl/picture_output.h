#pragma once
// How the display thread puts the picture on the window. The picture is
// composed on the CPU at its size in the window, sharp, in one pass
// (host/window/sharp_scaler.h), with the pause bar over it; then it goes to
// the window either through SDL's renderer, as one texture copied once, or,
// where the renderer would be OpenGL done in software (Mesa's llvmpipe,
// softpipe, swrast: virtual machines, remote desktops), straight into the
// window's own surface, which costs a small part of what a software
// renderer takes to draw the same texture.

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "host/window/pause_bar.h"
#include "host/window/picture_area.h"
#include "host/window/sharp_scaler.h"
#include "platform/machine.h"

namespace host {

// The window's way of showing pictures, chosen as it opens; owned and
// called by the display thread alone.
class picture_output {
  public:
    // The way to draw on `window`: the window's surface where GL is done in
    // software or SDL's renderer is its software one, else SDL's renderer
    // (vsync where offered). A renderer named by the user (SDL_RENDER_DRIVER)
    // is always used. Nothing, with `error` set, when neither can be had.
    // The display thread calls it once, as the window opens.
    static std::unique_ptr<picture_output> open(SDL_Window* window, bool aspect,
                                                std::string& error);
    ~picture_output();
    picture_output(const picture_output&) = delete;
    picture_output& operator=(const picture_output&) = delete;

    // Draws `picture` (black where it is empty) at the window's size, with
    // the pause bar over it when `paused`, and shows it. False when the
    // window could not be drawn. Called by the display thread for each new
    // picture, at most once a refresh of the monitor, and after the window
    // changed.
    bool draw(const pc::picture& picture, bool paused);
    // Where the picture was last drawn, in output pixels (the mouse is
    // mapped through it).
    picture_area area() const { return area_; }
    // The output's size in pixels as last drawn, into `width` and `height`.
    void output_size(int& width, int& height) const;
    // Whether showing a picture waits for the monitor's refresh.
    bool waits_for_refresh() const { return vsync_; }
    // How it draws, for messages: "window surface" or the renderer's name.
    const std::string& name() const { return name_; }

  private:
    picture_output(SDL_Window* window, bool aspect) : window_(window), aspect_(aspect) {}
    bool open_renderer(std::string& error);
    void compose(const pc::picture& picture, bool paused, uint32_t* out, std::size_t pitch);
    bool draw_on_surface(const pc::picture& picture, bool paused);
    bool draw_with_renderer(const pc::picture& picture, bool paused);

    SDL_Window* window_;
    bool aspect_;
    SDL_Renderer* renderer_ = nullptr;  // none when drawing on the surface
    SDL_Texture* texture_ = nullptr;    // the picture at its size in the window
    int texture_width_ = 0;
    int texture_height_ = 0;
    bool vsync_ = false;
    int surface_width_ = 0;  // the window's surface as last drawn
    int surface_height_ = 0;
    std::string name_;
    picture_area area_;
    sharp_scaler scaler_;
    colour_table colours_{};
    bar_image bar_ = make_bar(pause_text);
};

}  // namespace host
