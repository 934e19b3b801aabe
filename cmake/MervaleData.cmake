# The game's data tree beside the executable (<build>/game/data, where the game looks for its data): every
# generated file and a copy of the hand-written data, packed into Mervale.pak in the same folder.
# The generators run again whenever a data source or a generator changes.
set(MERVALE_DATA_JOBS 4 CACHE STRING "Processes the data generators may use")
set(MERVALE_DATA_DIR ${PROJECT_BINARY_DIR}/game/data)
file(GLOB_RECURSE _data_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/data/* ${PROJECT_SOURCE_DIR}/tools/datagen/*.py
     ${PROJECT_SOURCE_DIR}/tools/fontgen/*.py)
list(FILTER _data_sources EXCLUDE REGEX "/__pycache__/")
set(_data_stamp ${PROJECT_BINARY_DIR}/game/data.stamp)
add_custom_command(
  OUTPUT ${_data_stamp}
  COMMAND ${MERVALE_PYTHON} ${PROJECT_SOURCE_DIR}/tools/datagen/build_data.py
          ${PROJECT_SOURCE_DIR} ${MERVALE_DATA_DIR} --jobs ${MERVALE_DATA_JOBS}
  COMMAND $<TARGET_FILE:wxpak> pack ${MERVALE_DATA_DIR} ${MERVALE_DATA_DIR}/Mervale.pak
  COMMAND ${CMAKE_COMMAND} -E touch ${_data_stamp}
  DEPENDS ${_data_sources} wxpak
  COMMENT "Generating the game's data and packing Mervale.pak"
  VERBATIM)
add_custom_target(mervale_data ALL DEPENDS ${_data_stamp})
