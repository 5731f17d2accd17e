#pragma once
// Starts the attribution service when first updated, with the app token supplied with the build
// (an authored setting: 12 lowercase letters and digits).

#include <string>

#include "engine/scene/Component.h"
#include "engine/reflection/Reflection.h"

class Analytics : public Engine::Component {
public:
    /// Configuration handed to the attribution service at start.
    struct AttributionConfig {
        std::string appToken;
        std::string environment = "production";
        bool allowSuppressLogLevel = true;
        std::string logLevel = "Suppress";
        bool sendInBackground = true;
    };

    /// The attribution app token.
    std::string androidTokken;

    /// The configuration of the last start; empty token until one started.
    static const AttributionConfig& Config() { return config_; }

    /// Builds the configuration and starts the service; a token that is not 12 lowercase letters
    /// and digits is reported and nothing starts.
    void Start() override;

    void Reflect(Engine::FieldVisitor& v) override {
        Component::Reflect(v);
        v("androidTokken", androidTokken);
    }

private:
    static AttributionConfig config_;
};
