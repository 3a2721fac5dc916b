// Application: keeps track of the one application object of the process.
#include "engine/runtime/application.h"

namespace engine {
namespace {

Application* current = nullptr;

}  // namespace

Application::Application() { current = this; }

Application::~Application() {
    if (current == this) current = nullptr;
}

Application* Application::instance() { return current; }

}  // namespace engine
