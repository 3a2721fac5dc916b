// Layer: a screen-sized node that screens derive from. Its init can fail; it can register
// all-at-once touch listeners at its scene-graph priority and report its fields to dumps.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/field_report.h"
#include "engine/scene/node.h"

namespace engine {

class TouchListener;

class Layer : public Node {
public:
    Layer();

    const char* typeName() const override { return "Layer"; }

    /// The engine's layer initialisation: sizes the layer to the window. Screens call it first
    /// in their own init and fail when it fails.
    virtual bool init();

    /// Class name of the screen for dumps ("Layer" unless a screen overrides it).
    virtual std::string screenName() const { return "Layer"; }
    /// The screen's own state by field name, for dumps.
    virtual void reportFields(FieldReport& report) const;

    /// Registers an all-at-once listener at this layer's scene-graph priority. The listener lives
    /// as long as the layer (it is dropped when the layer is destroyed).
    void addTouchListener(std::shared_ptr<TouchListener> listener);

    /// Asked by every layer initialisation before anything else: false makes that init fail (and
    /// so the screen's factory yield nothing). Null puts back the default, which lets every init
    /// through.
    using InitCheck = std::function<bool()>;
    static void setInitCheck(InitCheck check);
};

}  // namespace engine
