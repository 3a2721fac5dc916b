// The operations a game may ask of its host, in one table: each one's name (the host activity's
// method, the name the request log and dumps use), what a host without the activity does for it,
// and the fixed address a sharing operation opens. The bridge, the desktop host and the browser
// host all read this table, so a new operation is one row here.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace engine {

enum class HostOperation {
    IntertialCall_Video,
    BannerShow_Footer,
    BannerShow_Header,
    BannerHide,
    TakeCamera,
    PostOnFaceBook,
    PostOnTwitter,
    PostOnEmail,
    MoreGame,
};

/// What a host does for an operation; each host implements the actions it has (Host's hooks).
enum class HostAction {
    VideoAdvert,    ///< a full-screen video advert
    Banner,         ///< the banner at the row's place (or none)
    StoreSnapshot,  ///< keep the snapshot file for the player
    ShareSnapshot,  ///< share the snapshot with the row's service, else open its fixed address
    OpenAddress,    ///< open the row's fixed address
};

enum class BannerPlace { None, Header, Footer };

struct HostOperationRow {
    HostOperation operation;
    const char* name;
    HostAction action;
    BannerPlace banner = BannerPlace::None;
    /// The fixed address a ShareSnapshot or OpenAddress operation opens: nothing from the game or
    /// the player is ever put into it. Null for the other actions.
    const char* address = nullptr;
};

inline constexpr HostOperationRow kHostOperations[] = {
    {HostOperation::IntertialCall_Video, "IntertialCall_Video", HostAction::VideoAdvert},
    {HostOperation::BannerShow_Footer, "BannerShow_Footer", HostAction::Banner, BannerPlace::Footer},
    {HostOperation::BannerShow_Header, "BannerShow_Header", HostAction::Banner, BannerPlace::Header},
    {HostOperation::BannerHide, "BannerHide", HostAction::Banner, BannerPlace::None},
    {HostOperation::TakeCamera, "TakeCamera", HostAction::StoreSnapshot},
    {HostOperation::PostOnFaceBook, "PostOnFaceBook", HostAction::ShareSnapshot, BannerPlace::None,
     "https://www.facebook.com/"},
    {HostOperation::PostOnTwitter, "PostOnTwitter", HostAction::ShareSnapshot, BannerPlace::None,
     "https://twitter.com/intent/"
     "tweet?text=My%20new%20look%20from%20Glow%20Parlour"},
    {HostOperation::PostOnEmail, "PostOnEmail", HostAction::ShareSnapshot, BannerPlace::None,
     "mailto:?subject=Glow%20Parlour&body=My%20new%20look%20from%20Glow%"
     "20Parlour"},
    {HostOperation::MoreGame, "MoreGame", HostAction::OpenAddress, BannerPlace::None,
     "https://play.google.com/store/search?q=Glow%20Parlour&c=apps"},
};

/// The snapshot file in the writable directory: the captures write it, the hosts store or offer it.
inline constexpr const char* kSnapshotFileName = "IMAGE.png";
/// The time-lapse file in the writable directory (an animated PNG), kept beside the snapshot.
inline constexpr const char* kTimeLapseFileName = "timelapse.png";

/// The row of `operation`.
constexpr const HostOperationRow& hostOperation(HostOperation operation) {
    for (const HostOperationRow& row : kHostOperations) {
        if (row.operation == operation) return row;
    }
    return kHostOperations[0];  // unreachable: every enumerator has a row (checked
                                // below)
}

constexpr const char* hostOperationName(HostOperation operation) { return hostOperation(operation).name; }

/// The row named `name`, or null for a name that is no operation.
constexpr const HostOperationRow* findHostOperation(std::string_view name) {
    for (const HostOperationRow& row : kHostOperations) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

namespace host_operations_detail {
constexpr bool everyOperationHasItsRow() {
    for (std::size_t i = 0; i < std::size(kHostOperations); ++i) {
        if (static_cast<std::size_t>(kHostOperations[i].operation) != i) return false;
        const bool opens = kHostOperations[i].action == HostAction::OpenAddress ||
                           kHostOperations[i].action == HostAction::ShareSnapshot;
        if (opens != (kHostOperations[i].address != nullptr)) return false;
    }
    return std::size(kHostOperations) == static_cast<std::size_t>(HostOperation::MoreGame) + 1;
}
}  // namespace host_operations_detail
static_assert(host_operations_detail::everyOperationHasItsRow(),
              "kHostOperations holds one row per HostOperation, in enum order, "
              "and an address exactly where one is opened");

}  // namespace engine
