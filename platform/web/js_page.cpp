// WebPage and WebAudioSink over the page's script (Module.glowPage, Module.glowAudio in page.js).
// Strings cross as UTF-8 pointers; the frame crosses as a view of the wasm memory, not a copy.
#include "platform/web/js_page.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, glowJsShowMessage, (const char* title, const char* text), {
    Module.glowPage.showMessage(UTF8ToString(title), UTF8ToString(text));
});
// The number is the value of the Banner enumerator, so reordering that enum changes what the
// page's script receives.
EM_JS(void, glowJsShowBanner, (int where), { Module.glowPage.showBanner(where); });
EM_JS(void, glowJsShowAdvert, (), { Module.glowPage.showAdvert(); });
// A download the page cannot make (no memory for the copy, a browser that refuses it) is a picture
// not kept: the game tells the player so.
EM_JS(int, glowJsOfferDownload, (const char* name, const char* mime, const unsigned char* bytes, int size), {
    try {
        // The slice is a copy of its own, so the page can keep the bytes after the caller's vector
        // is gone and its memory is reused.
        Module.glowPage.offerDownload(UTF8ToString(name), UTF8ToString(mime), HEAPU8.slice(bytes, bytes + size));
        return 1;
    } catch (e) {
        // The exception stops here and becomes a 0, which JsPage::offerDownload hands to its
        // caller as false.
        console.warn('glowparlour: the picture could not be offered: ' + e);
        return 0;
    }
});
EM_JS(void, glowJsOpenInNewTab, (const char* address), { Module.glowPage.openInNewTab(UTF8ToString(address)); });
// A size of zero reaches the page as null, meaning no picture; otherwise the page gets its own
// copy of the bytes, as for a download.
EM_JS(void, glowJsShareOrOpen, (const char* address, const char* text, const unsigned char* bytes, int size), {
    Module.glowPage.shareOrOpen(UTF8ToString(address), UTF8ToString(text), size > 0 ? HEAPU8.slice(bytes, bytes + size) : null);
});
EM_JS(void, glowJsPersist, (), { Module.glowPage.persistStorage(); });
// The pixels cross as a bare address with the size of the whole frame, and the four edges mark the
// box within it. The address is good only while the caller's frame buffer stays alive and in
// place.
EM_JS(void, glowJsShowFrame, (const unsigned char* rgba, int width, int height, int left, int top, int right,
                              int bottom), {
    Module.glowPage.showFrame(rgba, width, height, left, top, right, bottom);
});
EM_JS(void, glowJsStartError, (const char* message), { Module.glowPage.startError(UTF8ToString(message)); });

// C++ flags cross as 0 or 1, and the double negation makes them real JavaScript booleans.
EM_JS(void, glowJsStartMusic, (const char* path, int loop), { Module.glowAudio.startMusic(UTF8ToString(path), !!loop); });
EM_JS(void, glowJsPauseMusic, (), { Module.glowAudio.pauseMusic(); });
EM_JS(void, glowJsResumeMusic, (), { Module.glowAudio.resumeMusic(); });
EM_JS(void, glowJsStopMusic, (), { Module.glowAudio.stopMusic(); });
// The caller picks the id, and the same id later names this effect to glowJsStopEffect.
EM_JS(void, glowJsStartEffect, (unsigned id, const char* path, int loop, float pitch, float pan, float gain), {
    Module.glowAudio.startEffect(id, UTF8ToString(path), !!loop, pitch, pan, gain);
});
EM_JS(void, glowJsStopEffect, (unsigned id), { Module.glowAudio.stopEffect(id); });
EM_JS(void, glowJsStopAllEffects, (), { Module.glowAudio.stopAllEffects(); });
EM_JS(void, glowJsShowWaiting, (int waiting), { Module.glowPage.showWaiting(!!waiting); });
// The test reduces whatever the page answers to 1 or 0, so an undefined answer counts as not
// arriving.
EM_JS(int, glowJsSoundIsArriving, (const char* path), { return Module.glowAudio.isArriving(UTF8ToString(path)) ? 1 : 0; });
// clang-format on

namespace platform {

namespace {

// Holds no state: each method turns its arguments into plain pointers and numbers and calls the
// page at once. The pointers need to last only for that call, because UTF8ToString makes a
// JavaScript string before the page's function runs. A zero byte inside a string would end it
// early.
class JsPage : public WebPage {
public:
    void showMessage(const std::string& title, const std::string& text) override {
        glowJsShowMessage(title.c_str(), text.c_str());
    }
    void showBanner(Banner banner) override { glowJsShowBanner(static_cast<int>(banner)); }
    void showAdvert() override { glowJsShowAdvert(); }
    bool offerDownload(const std::string& fileName, const std::string& mimeType,
                       const std::vector<std::uint8_t>& bytes) override {
        // The length crosses as an int because the script side slices by pointer and size. An
        // empty vector gives an empty slice, not null as in shareOrOpen.
        return glowJsOfferDownload(fileName.c_str(), mimeType.c_str(), bytes.data(), static_cast<int>(bytes.size())) != 0;
    }
    void openInNewTab(const std::string& address) override { glowJsOpenInNewTab(address.c_str()); }
    void shareOrOpen(const std::string& address, const std::string& text,
                     const std::vector<std::uint8_t>& picture) override {
        // An empty vector is the way to share without a picture, since its size of 0 becomes null
        // on the page.
        glowJsShareOrOpen(address.c_str(), text.c_str(), picture.data(), static_cast<int>(picture.size()));
    }
    void persistStorage() override { glowJsPersist(); }
    void showWaiting(bool waiting) override { glowJsShowWaiting(waiting ? 1 : 0); }
    void showFrame(const std::uint8_t* rgba, int width, int height, engine::PixelBox box) override {
        // The box is split into its edges because only plain numbers and pointers cross into the
        // script.
        glowJsShowFrame(rgba, width, height, box.left, box.top, box.right, box.bottom);
    }
};

// Keeps no record of what is playing; that lives with Module.glowAudio, so even the const query
// below has to ask the page.
class JsAudioSink : public WebAudioSink {
public:
    void startMusic(const std::string& path, bool loop) override { glowJsStartMusic(path.c_str(), loop ? 1 : 0); }
    void pauseMusic() override { glowJsPauseMusic(); }
    void resumeMusic() override { glowJsResumeMusic(); }
    void stopMusic() override { glowJsStopMusic(); }
    void startEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) override {
        // Pitch, pan and gain pass through unchanged, with no clamping on this side.
        glowJsStartEffect(id, path.c_str(), loop ? 1 : 0, pitch, pan, gain);
    }
    void stopEffect(unsigned id) override { glowJsStopEffect(id); }
    void stopAllEffects() override { glowJsStopAllEffects(); }
    bool isArriving(const std::string& path) const override { return glowJsSoundIsArriving(path.c_str()) != 0; }
};

}  // namespace

// Each call makes a new object, but they all drive the same Module.glowPage; the audio sinks share
// Module.glowAudio in the same way.
std::unique_ptr<WebPage> makeJsPage() { return std::make_unique<JsPage>(); }
std::unique_ptr<WebAudioSink> makeJsAudioSink() { return std::make_unique<JsAudioSink>(); }
// A free function, so a failed start can be reported without a WebPage object.
void showStartError(const std::string& message) { glowJsStartError(message.c_str()); }

}  // namespace platform
