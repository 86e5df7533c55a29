# The Windows build: the Windows forms of platform/win32 and the Windows calls
# that carry them out, and the default window icon on the system's icon calls,
# with their tests, which run under Wine. Nothing POSIX-only is built here: the
# single instance, the process launch, the simulated desktop and the GTK
# backend stay Linux code.

# The calls of Windows 10; a name without its A or W ending means the UTF-16
# form, and the headers leave out what the program never calls.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE
                        WIN32_LEAN_AND_MEAN NOMINMAX)
# The C++ and thread run times are linked in, so that every executable runs
# with no DLL of the compiler beside it.
add_link_options(-static)

# Debian's header-only libraries lie directly in /usr/include, which must never
# come before mingw-w64's own C library headers: each library is reached
# through an include folder of its own that holds only a link to it.
function(brindell_header_only_library target folder)
  find_path(_root ${folder} PATHS /usr/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH NO_CACHE REQUIRED)
  set(_include ${CMAKE_BINARY_DIR}/include-${folder})
  file(MAKE_DIRECTORY ${_include})
  file(CREATE_LINK ${_root}/${folder} ${_include}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${_include})
endfunction()
brindell_header_only_library(brindell_nlohmann_json nlohmann)
add_library(nlohmann_json::nlohmann_json ALIAS brindell_nlohmann_json)
# Debian ships no mingw-w64 build of fmt: it is compiled into each user.
brindell_header_only_library(brindell_fmt fmt)
target_compile_definitions(brindell_fmt INTERFACE FMT_HEADER_ONLY)
add_library(fmt::fmt ALIAS brindell_fmt)

if(BRINDELL_TESTS)
  # GoogleTest, cross-built from the sources Debian ships with it.
  find_path(BRINDELL_GOOGLETEST_SOURCE_DIR CMakeLists.txt PATHS /usr/src/googletest
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(INSTALL_GTEST OFF)
  add_subdirectory(${BRINDELL_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest
                   EXCLUDE_FROM_ALL SYSTEM)
  include(cmake/BrindellWindowsTesting.cmake)
  enable_testing()
endif()

# Icons are compiled into executables as resources.
enable_language(RC)

add_subdirectory(platform/win32)
add_subdirectory(context)
if(BRINDELL_TESTS)
  add_subdirectory(tests/platform/win32)
endif()
