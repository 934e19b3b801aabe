# Compiler flags shared by every target of the project.
add_library(mervale_flags INTERFACE)
target_compile_options(mervale_flags INTERFACE -Wall -Wextra -Wshadow -Woverloaded-virtual -Wnon-virtual-dtor)
if(MERVALE_WERROR)
  target_compile_options(mervale_flags INTERFACE -Werror)
endif()
if(MERVALE_SANITIZE)
  set(_san -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow)
  target_compile_options(mervale_flags INTERFACE ${_san} -fno-omit-frame-pointer)
  target_link_options(mervale_flags INTERFACE ${_san})
endif()
if(MERVALE_FUZZ)
  # Instrument everything for coverage; the harnesses add -fsanitize=fuzzer at link time.
  target_compile_options(mervale_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(mervale_flags INTERFACE -fsanitize=address,undefined)
endif()

