// The page's script behind WebPage and WebAudioSink, and the start-up error line: calls into the
// functions platform/web/site/page.js puts on Module (browser build only).
#pragma once

#include <memory>
#include <string>

#include "platform/web/web_audio_sink.h"
#include "platform/web/web_page.h"

namespace platform {

std::unique_ptr<WebPage> makeJsPage();
std::unique_ptr<WebAudioSink> makeJsAudioSink();
/// Shows why the game cannot start in place of the canvas.
void showStartError(const std::string& message);

}  // namespace platform
