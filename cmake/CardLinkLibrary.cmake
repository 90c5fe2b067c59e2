# card_link_library(<target> <sources...>): the practice library or a test's
# stand-in for the chat client's link library, built as that library is:
# only its entry points exported, and on Windows named without "lib", with
# the plain export names of the 32-bit __stdcall entry points (--kill-at) and
# no runtime DLLs of its own (-static, the thread library's too).
function(card_link_library target)
  add_library(${target} SHARED ${ARGN})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${target} PRIVATE WADAPI_BUILDING_LIBRARY)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden)
  if(WIN32)
    set_target_properties(${target} PROPERTIES PREFIX "")
    if(MINGW)
      target_link_options(${target} PRIVATE -Wl,--kill-at -static)
    endif()
  endif()
endfunction()
