// libcurl is loaded on first use instead of with the program. It brings in
// some thirty further libraries (TLS, Kerberos, LDAP, SSH, HTTP/2, IDN), and
// loading those with the program adds about a quarter to the time before
// main; the first call comes from the audio worker, off the window's thread.
// Every libcurl function the engine calls is defined here with the signature
// its header declares and hands the call to the library's own, looked up
// once. When the library cannot be loaded, the constructors return null,
// curl_global_init fails, and curl_easy_strerror gives the loader's text, so
// a request fails with that text and the program goes on.
#define CURL_DISABLE_TYPECHECK  // the option macros would rewrite the definitions below
#include "engine/net/curl_library.h"
#include "engine/shared_library.h"

#include <curl/curl.h>

#include <cstdarg>
#include <string>

namespace {

const korvane::LoadedLibrary& curl_library()
{
    // Opened once; the static makes the first use thread-safe.
    static const korvane::LoadedLibrary library = korvane::load_library("libcurl.so.4", "the network library");
    return library;
}

// The library's own `name`, or null when the library (or the function) is
// not there.
template <typename Function>
Function* real(const char* name)
{
    return reinterpret_cast<Function*>(korvane::library_function(curl_library(), name));
}

}  // namespace

void korvane::open_network_library()
{
    curl_library();
}

// One forwarding definition: `params` is the parameter list as declared,
// `args` the names passed on, `missing` what the call returns without the
// library.
#define KORVANE_CURL_FORWARD(result, name, params, args, missing)                        \
    extern "C" result name params                                                        \
    {                                                                                    \
        static result(*const function) params = real<result params>(#name);             \
        if (function == nullptr)                                                         \
            return missing;                                                              \
        return function args;                                                            \
    }

KORVANE_CURL_FORWARD(CURLcode, curl_global_init, (long flags), (flags), CURLE_FAILED_INIT)
KORVANE_CURL_FORWARD(CURL*, curl_easy_init, (void), (), nullptr)
KORVANE_CURL_FORWARD(CURLcode, curl_easy_pause, (CURL * handle, int bitmask), (handle, bitmask), CURLE_FAILED_INIT)
KORVANE_CURL_FORWARD(CURLM*, curl_multi_init, (void), (), nullptr)
KORVANE_CURL_FORWARD(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* easy), (multi, easy),
                     CURLM_BAD_HANDLE)
KORVANE_CURL_FORWARD(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* easy), (multi, easy),
                     CURLM_BAD_HANDLE)
KORVANE_CURL_FORWARD(CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running),
                     CURLM_BAD_HANDLE)
KORVANE_CURL_FORWARD(CURLMcode, curl_multi_poll,
                     (CURLM * multi, struct curl_waitfd extra_fds[], unsigned int extra_nfds, int timeout_ms,
                      int* ret),
                     (multi, extra_fds, extra_nfds, timeout_ms, ret), CURLM_BAD_HANDLE)
KORVANE_CURL_FORWARD(CURLMsg*, curl_multi_info_read, (CURLM * multi, int* queued), (multi, queued), nullptr)
KORVANE_CURL_FORWARD(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi), CURLM_BAD_HANDLE)
KORVANE_CURL_FORWARD(const char*, curl_multi_strerror, (CURLMcode code), (code), curl_library().error.c_str())
KORVANE_CURL_FORWARD(CURLSH*, curl_share_init, (void), (), nullptr)
KORVANE_CURL_FORWARD(CURLSHcode, curl_share_cleanup, (CURLSH * share), (share), CURLSHE_INVALID)
KORVANE_CURL_FORWARD(curl_slist*, curl_slist_append, (curl_slist * list, const char* text), (list, text), nullptr)
KORVANE_CURL_FORWARD(const char*, curl_easy_strerror, (CURLcode code), (code), curl_library().error.c_str())

extern "C" void curl_easy_cleanup(CURL* handle)
{
    static void (*const function)(CURL*) = real<void(CURL*)>("curl_easy_cleanup");
    if (function != nullptr)
        function(handle);
}

extern "C" void curl_slist_free_all(curl_slist* list)
{
    static void (*const function)(curl_slist*) = real<void(curl_slist*)>("curl_slist_free_all");
    if (function != nullptr)
        function(list);
}

// The variadic three take one argument after the option; its type follows
// from the option's number, as in libcurl's own headers: a long, a pointer
// (objects and callbacks alike) or a curl_off_t.
extern "C" CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...)
{
    static CURLcode (*const function)(CURL*, CURLoption, ...) =
        real<CURLcode(CURL*, CURLoption, ...)>("curl_easy_setopt");
    if (function == nullptr)
        return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, option);
    CURLcode code;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        code = function(handle, option, va_arg(arguments, long));
    else if (option < CURLOPTTYPE_OFF_T)
        code = function(handle, option, va_arg(arguments, void*));
    else if (option < CURLOPTTYPE_BLOB)
        code = function(handle, option, va_arg(arguments, curl_off_t));
    else
        code = function(handle, option, va_arg(arguments, void*));
    va_end(arguments);
    return code;
}

extern "C" CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...)
{
    static CURLcode (*const function)(CURL*, CURLINFO, ...) =
        real<CURLcode(CURL*, CURLINFO, ...)>("curl_easy_getinfo");
    if (function == nullptr)
        return CURLE_FAILED_INIT;
    // Every kind of information is written through a pointer.
    va_list arguments;
    va_start(arguments, info);
    const CURLcode code = function(handle, info, va_arg(arguments, void*));
    va_end(arguments);
    return code;
}

extern "C" CURLSHcode curl_share_setopt(CURLSH* share, CURLSHoption option, ...)
{
    static CURLSHcode (*const function)(CURLSH*, CURLSHoption, ...) =
        real<CURLSHcode(CURLSH*, CURLSHoption, ...)>("curl_share_setopt");
    if (function == nullptr)
        return CURLSHE_INVALID;
    va_list arguments;
    va_start(arguments, option);
    CURLSHcode code;
    if (option == CURLSHOPT_SHARE || option == CURLSHOPT_UNSHARE)
        code = function(share, option, va_arg(arguments, int));
    else
        code = function(share, option, va_arg(arguments, void*));
    va_end(arguments);
    return code;
}
