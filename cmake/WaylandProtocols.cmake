# Wayland client code generated from protocol XML at build time, with wayland-scanner.
#
# ostrel_wayland_protocols(<target> <xml>...) adds to <target> the client header
# (<name>-client-protocol.h, on its include path) and the interface code (<name>-protocol.c) of
# each protocol, and links wayland-client. Two targets linked together must not both generate
# the same protocol: its interfaces would be defined twice.
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_SCANNER_HINT wayland-scanner wayland_scanner)
find_program(WAYLAND_SCANNER NAMES wayland-scanner HINTS "${WAYLAND_SCANNER_HINT}" REQUIRED)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
if(NOT WAYLAND_PROTOCOLS_DIR)
  message(FATAL_ERROR "wayland-protocols is not installed (pkg-config wayland-protocols)")
endif()
find_package(PlasmaWaylandProtocols CONFIG QUIET)
if(NOT PLASMA_WAYLAND_PROTOCOLS_DIR)
  set(PLASMA_WAYLAND_PROTOCOLS_DIR /usr/share/plasma-wayland-protocols)
endif()
if(NOT EXISTS "${PLASMA_WAYLAND_PROTOCOLS_DIR}/idle.xml")
  message(FATAL_ERROR "plasma-wayland-protocols is not installed (${PLASMA_WAYLAND_PROTOCOLS_DIR})")
endif()

function(ostrel_wayland_protocols target)
  set(outDir "${CMAKE_CURRENT_BINARY_DIR}/wayland/${target}")
  file(MAKE_DIRECTORY "${outDir}")
  foreach(xml IN LISTS ARGN)
    get_filename_component(name "${xml}" NAME_WLE)
    set(header "${outDir}/${name}-client-protocol.h")
    set(code "${outDir}/${name}-protocol.c")
    add_custom_command(OUTPUT "${header}"
      COMMAND "${WAYLAND_SCANNER}" client-header "${xml}" "${header}"
      DEPENDS "${xml}" VERBATIM)
    add_custom_command(OUTPUT "${code}"
      COMMAND "${WAYLAND_SCANNER}" private-code "${xml}" "${code}"
      DEPENDS "${xml}" VERBATIM)
    # The generated code is not ours to keep warning-free, and is C: no C++ header to precompile,
    # no unity unit with our C++, nothing for moc.
    set_source_files_properties("${header}" PROPERTIES SKIP_AUTOGEN ON)
    set_source_files_properties("${code}" PROPERTIES COMPILE_OPTIONS -w SKIP_AUTOGEN ON
      SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
    target_sources(${target} PRIVATE "${header}" "${code}")
  endforeach()
  target_include_directories(${target} PUBLIC "${outDir}")
  target_link_libraries(${target} PUBLIC PkgConfig::WAYLAND)
endfunction()
