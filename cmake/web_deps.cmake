# Third-party code for the browser build. Debian's libraries are built for
# the host, so the wasm build compiles pugixml from Debian's source package
# (fetched by scripts/install-web-deps.sh) and uses the header-only
# libraries' headers from their own folders (never all of /usr/include,
# whose glibc headers would shadow Emscripten's libc).
set(PURRLUX_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH
    "Where scripts/install-web-deps.sh unpacked the browser build's sources")

file(GLOB PX_PUGIXML_DIRS "${PURRLUX_WEB_DEPS}/pugixml-*/src")
list(LENGTH PX_PUGIXML_DIRS PX_PUGIXML_COUNT)
if(PX_PUGIXML_COUNT EQUAL 0)
  message(FATAL_ERROR "pugixml source not found under ${PURRLUX_WEB_DEPS}: "
                      "run scripts/install-web-deps.sh")
endif()
list(GET PX_PUGIXML_DIRS 0 PX_PUGIXML_DIR)
add_library(px_pugixml STATIC "${PX_PUGIXML_DIR}/pugixml.cpp")
target_include_directories(px_pugixml SYSTEM PUBLIC "${PX_PUGIXML_DIR}")
add_library(pugixml::pugixml ALIAS px_pugixml)

# nlohmann-json is header-only; a folder holding only its headers keeps the
# rest of /usr/include out of the include path.
set(PX_JSON_INCLUDE "${CMAKE_BINARY_DIR}/third_party/include")
file(MAKE_DIRECTORY "${PX_JSON_INCLUDE}")
file(CREATE_LINK /usr/include/nlohmann "${PX_JSON_INCLUDE}/nlohmann" SYMBOLIC)
add_library(px_nlohmann_json INTERFACE)
target_include_directories(px_nlohmann_json SYSTEM INTERFACE "${PX_JSON_INCLUDE}")
add_library(nlohmann_json::nlohmann_json ALIAS px_nlohmann_json)

# One thread in the browser: nothing to link.
add_library(px_no_threads INTERFACE)
add_library(Threads::Threads ALIAS px_no_threads)
