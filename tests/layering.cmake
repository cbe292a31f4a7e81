# Dependencies run one way: the windows (app) on everything; the shell's logic (shell) on the
# subsystems; the subsystems on core and on each other's interfaces, never on a binding to the
# system; core on Qt alone; the bindings (platform) on the interfaces they implement, never on
# a window. Run with -DSOURCE_DIR=<src> -DWIDGETS_DIR=<QtWidgets headers>; fails naming every
# include that reaches the wrong way.
set(subsystems "alarm|alert|app|audio|detect|guard|platform|report|settings|shell|sounds")
set(logic "alarm|alert|audio|detect|guard|report|settings|sounds")
# The widgets that subsystems keep beside their logic.
set(subsystemWidgets "report/fmReport|report/WindowBars|settings/TunableSpinBox|sounds/QtSoundFileDialog|sounds/SoundCheckList")
file(GLOB widgetHeaders RELATIVE "${WIDGETS_DIR}" "${WIDGETS_DIR}/Q*")
list(FILTER widgetHeaders EXCLUDE REGEX "\\.h$")
list(JOIN widgetHeaders "|" widgetClasses)

# folder=regex of what its files must not include
set(rules
  "core=\"(${subsystems})/"
  "${logic}=\"(app|shell|platform)/"
  "shell=\"(app|platform)/"
  "audio=\"alarm/"
  "platform=\"(app/|shell/|${subsystemWidgets})|<(QtWidgets/|(${widgetClasses})>)"
)
set(violations "")
foreach(rule IN LISTS rules)
  string(REGEX MATCH "^([a-z|]+)=(.*)$" parsed "${rule}")
  string(REPLACE "|" ";" folders "${CMAKE_MATCH_1}")
  set(forbidden "${CMAKE_MATCH_2}")
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(file IN LISTS files)
      file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^#include (${forbidden})")
      foreach(line IN LISTS lines)
        string(APPEND violations "\n  ${file}: ${line}")
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "includes against the layering:${violations}")
endif()
message(STATUS "layering holds")
