# Included before the project looks for Qt in the Windows SDK
# (tools/windows-sdk.sh). The SDK's QML modules are installed one source
# folder at a time, which leaves out the Qt6<Module>Dependencies.cmake files
# Qt writes at the top of its build tree: the module configs then find
# neither the modules they link nor the host's QML tools. Found here, in the
# order they depend on each other, they are there when the configs ask.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Network QmlIntegration)

# qmlcachegen, qmltyperegistrar and the other QML tools run on the build
# machine: Debian's own Qt 6.4.2 (QT_HOST_PATH, set by the SDK's toolchain).
set(korvane_saved_prefix_path "${CMAKE_PREFIX_PATH}")
set(korvane_saved_find_root_path "${CMAKE_FIND_ROOT_PATH}")
list(PREPEND CMAKE_PREFIX_PATH "${QT_HOST_PATH_CMAKE_DIR}")
list(PREPEND CMAKE_FIND_ROOT_PATH "${QT_HOST_PATH}")
find_package(Qt6QmlTools 6.4.2 REQUIRED)
set(CMAKE_PREFIX_PATH "${korvane_saved_prefix_path}")
set(CMAKE_FIND_ROOT_PATH "${korvane_saved_find_root_path}")

find_package(Qt6 6.4 REQUIRED COMPONENTS Qml QmlModels QmlWorkerScript Quick)
