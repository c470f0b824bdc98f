# mirobel_program(NAME UNITS sources... LIBS libraries...): one program of the program folder in
# ${MIROBEL_PROGRAM_DIR}. Its entry point NAME.cpp, in the calling folder, becomes the executable;
# the UNITS go into the static library NAME_units, which the program's tests link as well, and
# which links the LIBS for the program and for them.
function(mirobel_program name)
    cmake_parse_arguments(arg "" "" "UNITS;LIBS" ${ARGN})
    add_library(${name}_units STATIC ${arg_UNITS})
    target_link_libraries(${name}_units PUBLIC ${arg_LIBS})
    add_executable(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE ${name}_units)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MIROBEL_PROGRAM_DIR})
endfunction()

# mirobel_tool(NAME sources... LIBS libraries...): a developer tool in ${MIROBEL_TOOLS_DIR}.
function(mirobel_tool name)
    cmake_parse_arguments(arg "" "" "LIBS" ${ARGN})
    add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${arg_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MIROBEL_TOOLS_DIR})
endfunction()
