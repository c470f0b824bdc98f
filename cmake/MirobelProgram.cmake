# mirobel_program(NAME DIR): one program of the program folder in ${MIROBEL_PROGRAM_DIR}. Its
# entry point DIR/NAME.cpp becomes the executable; every other source under DIR goes into the
# static library NAME_units, which the tests under tests/<DIR's name>/ link as well.
function(mirobel_program name dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    set(entry ${dir}/${name}.cpp)
    list(REMOVE_ITEM sources ${entry})
    add_library(${name}_units STATIC ${sources})
    target_link_libraries(${name}_units PUBLIC platform)
    add_executable(${name} ${entry})
    target_link_libraries(${name} PRIVATE ${name}_units)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MIROBEL_PROGRAM_DIR})
    get_filename_component(dirname ${dir} NAME)
    set_property(GLOBAL PROPERTY MIROBEL_UNITS_${dirname} ${name}_units)
endfunction()

# mirobel_tool(NAME SOURCES...): a developer tool in ${MIROBEL_TOOLS_DIR}.
function(mirobel_tool name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE platform)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MIROBEL_TOOLS_DIR})
    set_property(GLOBAL APPEND PROPERTY MIROBEL_TOOL_TARGETS ${name})
endfunction()
