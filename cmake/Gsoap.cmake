# The SOAP bindings: gSOAP's code generator run at build time on a declaration header
# written by hand, and the package's run-time with the flags it was built with (the
# context's layout depends on them, so every file that touches a context takes them).
pkg_check_modules(GSOAP REQUIRED IMPORTED_TARGET gsoapssl++)
find_program(SOAPCPP2 soapcpp2 REQUIRED)
find_path(GSOAP_IMPORT_DIR stlvector.h PATHS /usr/share/gsoap/import REQUIRED NO_DEFAULT_PATH)
set(NORVA_SOAPCPP2_RUN ${CMAKE_CURRENT_LIST_DIR}/soapcpp2_run.cmake)

# norva_soapcpp2(<target> HEADER <file> PREFIX <name> [NAMESPACE <ns>] [OPTIONS <flag>...]
#                [POST_SCRIPT <file>] [SHARED])
#   Generates the binding of HEADER with `soapcpp2 -p<PREFIX> [-q<NAMESPACE>] OPTIONS` into
#   <binary dir>/<target>/ (never into the source tree) and builds it as the library
#   <target>: static with hidden visibility, or SHARED with default visibility. The generated
#   folder is on the target's public include path. POST_SCRIPT is a CMake script run on the
#   generated files (GENERATED_DIR names their folder) before they are compiled; a script
#   that fails stops the build. The file names are learnt once at configure time from a trial
#   run, so a header whose types change reconfigures.
function(norva_soapcpp2 target)
  cmake_parse_arguments(A "SHARED" "HEADER;PREFIX;NAMESPACE;POST_SCRIPT" "OPTIONS" ${ARGN})
  get_filename_component(header ${A_HEADER} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(flags -p${A_PREFIX} -I${GSOAP_IMPORT_DIR} ${A_OPTIONS})
  if(A_NAMESPACE)
    list(APPEND flags -q${A_NAMESPACE})
  endif()

  set(probe ${CMAKE_CURRENT_BINARY_DIR}/${target}.probe)
  file(REMOVE_RECURSE ${probe})
  file(MAKE_DIRECTORY ${probe})
  execute_process(COMMAND ${SOAPCPP2} ${flags} ${header} WORKING_DIRECTORY ${probe}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "soapcpp2 failed on ${A_HEADER}:\n${log}")
  endif()
  file(GLOB generated RELATIVE ${probe} ${probe}/*)
  file(REMOVE_RECURSE ${probe})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})

  set(outputs)
  set(sources)
  foreach(f IN LISTS generated)
    list(APPEND outputs ${out}/${f})
    if(f MATCHES "\\.cpp$")
      list(APPEND sources ${out}/${f})
    endif()
  endforeach()
  set(post)
  set(depends ${header} ${NORVA_SOAPCPP2_RUN})
  if(A_POST_SCRIPT)
    get_filename_component(post ${A_POST_SCRIPT} ABSOLUTE)
    list(APPEND depends ${post})
  endif()
  string(REPLACE ";" "|" flag_list "${flags}")
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -DSOAPCPP2=${SOAPCPP2} "-DFLAGS=${flag_list}" -DHEADER=${header}
            -DGENERATED_DIR=${out} -DPOST_SCRIPT=${post} -P ${NORVA_SOAPCPP2_RUN}
    DEPENDS ${depends}
    COMMENT "soapcpp2 ${A_HEADER}"
    VERBATIM)

  if(A_SHARED)
    add_library(${target} SHARED ${sources})
  else()
    add_library(${target} STATIC ${sources})
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
  target_include_directories(${target} PUBLIC ${out})
  target_link_libraries(${target} PUBLIC PkgConfig::GSOAP)
  # Generated code is not ours to tidy.
  target_compile_options(${target} PRIVATE -w)
endfunction()
