// InterfaceJNI: the game's requests to its host activity (adverts, storing the snapshot, sharing,
// more games). Each calls a static no-argument Java method of the host class through JNI when a
// Java VM is present; otherwise the request goes to the engine's desktop host. Fire-and-forget.
#pragma once

namespace game {

/// The host activity class the bridge calls.
inline constexpr const char* AppActivityClassName = "org/lumivale/glowparlour/AppActivity";

class InterfaceJNI {
public:
    InterfaceJNI() = delete;

    static void IntertialCall_Video();
    static void BannerShow_Footer();
    static void BannerShow_Header();
    static void BannerHide();
    static void TakeCamera();
    static void PostOnFaceBook();
    static void PostOnTwitter();
    static void PostOnEmail();
    static void MoreGame();
};

}  // namespace game
