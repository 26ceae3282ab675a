#include "app/engine/SoundLibraryLog.h"

#include <dlfcn.h>

namespace ondrel {
namespace {

// The library's error handler: snd_lib_error_handler_t.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                              ...);
using SetHandler = int (*)(ErrorHandler);

void dropMessage(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void quietSoundLibrary() {
    static const bool done = [] {
        // Kept loaded for the process: the handler must stay in the instance the plugin uses.
        void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!library) return false;
        const auto set = reinterpret_cast<SetHandler>(::dlsym(library, "snd_lib_error_set_handler"));
        if (!set) return false;
        set(&dropMessage);
        return true;
    }();
    (void)done;
}

} // namespace ondrel
