// WebPage: what the web front end asks of the page around the canvas. The browser build calls the
// page's script (js_page.cpp); tests record the calls. Keeping the page behind this interface keeps
// the front end's decisions in C++ that runs natively as well.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/pixel_box.h"

namespace platform {

class WebPage {
public:
    enum class Banner { None, Header, Footer };

    virtual ~WebPage() = default;
    /// A message box over the game with the title, the text and an OK button; the page keeps a
    /// queue, so a second message waits for the first one's OK.
    virtual void showMessage(const std::string& title, const std::string& text) = 0;
    /// The banner placeholder strip at the top or the bottom of the game, or none.
    virtual void showBanner(Banner banner) = 0;
    /// The video advert placeholder over the game for a few seconds (a press closes it early).
    virtual void showAdvert() = 0;
    /// Offers `bytes` as a download called `fileName` (the browser's download, or its prompt);
    /// false when the page could not offer it.
    virtual bool offerDownload(const std::string& fileName, const std::string& mimeType,
                               const std::vector<std::uint8_t>& bytes) = 0;
    /// Opens a fixed address in a new tab (never the game's own).
    virtual void openInNewTab(const std::string& address) = 0;
    /// Offers the PNG `picture` with `text` to the browser's share sheet where it takes files;
    /// elsewhere (or with no picture) opens the fixed `address` as openInNewTab does.
    virtual void shareOrOpen(const std::string& address, const std::string& text,
                             const std::vector<std::uint8_t>& picture) = 0;
    /// Writes the writable folder's files through to the browser's storage.
    virtual void persistStorage() = 0;
    /// Puts the `box` of a composed frame (opaque RGBA, `width` x `height`) into the canvas, whose
    /// other pixels stay as they were.
    virtual void showFrame(const std::uint8_t* rgba, int width, int height, engine::PixelBox box) = 0;
    /// The page's loading screen over the game while it waits for pictures that have not arrived
    /// (true), or the game again (false).
    virtual void showWaiting(bool waiting) = 0;
};

}  // namespace platform
