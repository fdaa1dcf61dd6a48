# zoraz_add_reminder_server(NAME PREFIX prefix FORMAT sources... LOGIC sources... PAGES sources...):
# a reminder module's three parts. <prefix>_format is the data file format on its own (bytes in,
# bytes out) for the module, the tests and the fuzz target; <prefix>_logic is the module apart
# from its pages, with no Qt Widgets; NAME is the server with its pages.
function(zoraz_add_reminder_server name)
  cmake_parse_arguments(ARG "" "PREFIX" "FORMAT;LOGIC;PAGES" ${ARGN})
  add_library(${ARG_PREFIX}_format STATIC ${ARG_FORMAT})
  set_target_properties(${ARG_PREFIX}_format PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${ARG_PREFIX}_format PUBLIC zoraz_interfaces)

  add_library(${ARG_PREFIX}_logic STATIC ${ARG_LOGIC})
  set_target_properties(${ARG_PREFIX}_logic PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${ARG_PREFIX}_logic PUBLIC ${ARG_PREFIX}_format zoraz_reminders)

  zoraz_add_server(${name}
    SOURCES ${ARG_PAGES}
    LIBS ${ARG_PREFIX}_logic zoraz_reminders_ui zoraz_ui Qt6::Widgets)
endfunction()
