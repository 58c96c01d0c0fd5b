# The SOAP bindings: gSOAP's code generator run at build time on a declaration header
# written by hand, and the package's run-time with the flags it was built with (the
# context's layout depends on them, so every file that touches a context takes them).
pkg_check_modules(GSOAP REQUIRED IMPORTED_TARGET gsoapssl++)
find_program(SOAPCPP2 soapcpp2 REQUIRED)
find_path(GSOAP_IMPORT_DIR stlvector.h PATHS /usr/share/gsoap/import REQUIRED NO_DEFAULT_PATH)
set(NORVA_SOAPCPP2_RUN ${CMAKE_CURRENT_LIST_DIR}/soapcpp2_run.cmake)

# The run-time calls its callbacks in libsoapenv.so (platform/net) by global name, so whatever
# links a binding needs that library though its own code calls nothing of it: linked past
# --as-needed.
set(CMAKE_LINK_LIBRARY_USING_NORVA_ALWAYS "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>" "LINKER:--pop-state")
set(CMAKE_LINK_LIBRARY_USING_NORVA_ALWAYS_SUPPORTED TRUE)

# norva_soapcpp2(<target> HEADER <file> PREFIX <name> [NAMESPACE <ns>] [OPTIONS <flag>...]
#                [POST_COMMAND <command>...] [POST_DEPENDS <file>...] [SHARED])
#   Generates the binding of HEADER with `soapcpp2 -p<PREFIX> [-q<NAMESPACE>] OPTIONS` into
#   <binary dir>/<target>/ (never into the source tree) and builds it as the library
#   <target>: static with hidden visibility, linking the run-time and its callbacks, or
#   SHARED with default visibility (the callbacks library itself). The generated
#   folder is on the target's public include path. POST_COMMAND runs in the generated folder
#   after the generator, before anything is compiled (POST_DEPENDS: the files it reads); a
#   command that fails stops the build. The file names are learnt at configure time from a
#   trial run, so a header whose types change reconfigures.
function(norva_soapcpp2 target)
  cmake_parse_arguments(A "SHARED" "HEADER;PREFIX;NAMESPACE" "OPTIONS;POST_COMMAND;POST_DEPENDS" ${ARGN})
  get_filename_component(header ${A_HEADER} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(flags -p${A_PREFIX} -I${GSOAP_IMPORT_DIR} ${A_OPTIONS})
  if(A_NAMESPACE)
    list(APPEND flags -q${A_NAMESPACE})
  endif()

  set(probe ${CMAKE_CURRENT_BINARY_DIR}/${target}.probe)
  file(REMOVE_RECURSE ${probe})
  file(MAKE_DIRECTORY ${probe})
  get_filename_component(header_name ${header} NAME)
  configure_file(${header} ${probe}/${header_name} COPYONLY)
  execute_process(COMMAND ${SOAPCPP2} ${flags} ${header_name} WORKING_DIRECTORY ${probe}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
  file(REMOVE ${probe}/${header_name})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "soapcpp2 failed on ${A_HEADER}:\n${log}")
  endif()
  file(GLOB generated RELATIVE ${probe} ${probe}/*)
  file(REMOVE_RECURSE ${probe})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  file(MAKE_DIRECTORY ${out})

  set(outputs)
  set(sources)
  foreach(f IN LISTS generated)
    list(APPEND outputs ${out}/${f})
    if(f MATCHES "\\.cpp$")
      list(APPEND sources ${out}/${f})
    endif()
  endforeach()
  set(post)
  if(A_POST_COMMAND)
    set(post COMMAND ${A_POST_COMMAND})
  endif()
  string(REPLACE ";" "|" flag_list "${flags}")
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -DSOAPCPP2=${SOAPCPP2} "-DFLAGS=${flag_list}" -DHEADER=${header}
            -DGENERATED_DIR=${out} -P ${NORVA_SOAPCPP2_RUN}
    ${post}
    WORKING_DIRECTORY ${out}
    DEPENDS ${header} ${NORVA_SOAPCPP2_RUN} ${A_POST_DEPENDS}
    COMMENT "soapcpp2 ${A_HEADER}"
    VERBATIM)

  if(A_SHARED)
    add_library(${target} SHARED ${sources})
  else()
    add_library(${target} STATIC ${sources})
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:NORVA_ALWAYS,norva_soapenv>")
  endif()
  target_include_directories(${target} PUBLIC ${out})
  target_link_libraries(${target} PUBLIC PkgConfig::GSOAP)
  # Generated code is not ours to tidy. Its (de)serialisers wait on the network, not the
  # processor: -O1 in the optimised build takes two thirds of -O2's compile time (the largest
  # generated source: 11.6 s against 17.0 s), and these are a twentieth of a fresh build.
  set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS "-w;$<$<CONFIG:RelWithDebInfo>:-O1>")
endfunction()
