#include "engine/render/LeakCheckSupport.h"

#include <string>
#include <string_view>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROADGAME_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ROADGAME_ADDRESS_SANITIZER 1
#endif

#ifdef ROADGAME_ADDRESS_SANITIZER
#include <dlfcn.h>
#include <link.h>
#endif

namespace Engine {

void KeepGraphicsDriverLoadedForLeakChecks() {
#ifdef ROADGAME_ADDRESS_SANITIZER
    static bool done = false;
    if (done) return;
    done = true;
    std::vector<std::string> driver;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
            // Mesa's DRI and Gallium drivers and the vendor libraries that load them.
            for (std::string_view part : {"/dri/", "libgallium", "libEGL_mesa", "libGLX_mesa", "libglapi"}) {
                if (path.find(part) != std::string_view::npos) {
                    static_cast<std::vector<std::string>*>(out)->emplace_back(path);
                    break;
                }
            }
            return 0;
        },
        &driver);
    // RTLD_NOLOAD takes only what is loaded already; RTLD_NODELETE keeps it for the process.
    for (const std::string& path : driver) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace Engine
