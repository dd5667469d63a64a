# Installs the library as a package: the headers, the library kinds built
# (shared, static or both; see PACKED_STREAM_BOTH_KINDS), the CMake package
# and a pkg-config file for each kind. Both kinds may lie in one prefix,
# from one build or from two: each installs files of its own beside the
# shared headers, config file and version file, which are the same for
# both. Every package file finds the rest relative to where it lies, so
# `cmake --install --prefix` may pick any prefix.
include(CMakePackageConfigHelpers)

set(packed_stream_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/PackedStream)

install(FILES ${PACKED_STREAM_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PackedStreamConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/PackedStreamConfig.cmake
  INSTALL_DESTINATION ${packed_stream_cmake_dir})
configure_file(${CMAKE_CURRENT_LIST_DIR}/PackedStreamConfigVersion.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/PackedStreamConfigVersion.cmake @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/PackedStreamConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/PackedStreamConfigVersion.cmake
        DESTINATION ${packed_stream_cmake_dir})

# pkg-config: the prefix from the .pc file's own place.
file(RELATIVE_PATH PACKED_STREAM_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" PACKED_STREAM_PC_TO_PREFIX "${PACKED_STREAM_PC_TO_PREFIX}")
file(RELATIVE_PATH PACKED_STREAM_PC_LIBDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH PACKED_STREAM_PC_INCLUDEDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_INCLUDEDIR})

# Each kind has a .pc file of its own name (packed_stream for the shared
# library, packed_stream_static for the archive), and packed_stream.pc is
# there for every install: a prefix that holds the archive alone gets the
# static one under that name too. The shared library's packed_stream.pc
# wins: installed after the archive's it replaces it, and an archive
# installed after it leaves it be.
set(packed_stream_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(packed_stream_installs_shared FALSE)
foreach(target ${PACKED_STREAM_TARGETS})
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "SHARED_LIBRARY")
    set(packed_stream_installs_shared TRUE)
  endif()
endforeach()

foreach(target ${PACKED_STREAM_TARGETS})
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "SHARED_LIBRARY")
    set(kind shared)
    set(PACKED_STREAM_PC_NAME packed_stream)
    set(PACKED_STREAM_PC_KIND "shared library")
    set(PACKED_STREAM_PC_CFLAGS "")
    set(PACKED_STREAM_PC_LIBS "-L\${libdir} -lpacked_stream")
  else()
    set(kind static)
    set(PACKED_STREAM_PC_NAME packed_stream_static)
    set(PACKED_STREAM_PC_KIND "static library")
    set(PACKED_STREAM_PC_CFLAGS " -DPACKED_STREAM_STATIC")
    # The archive by name: beside the shared library, -lpacked_stream would
    # link that one, whatever --static says.
    get_target_property(archive ${target} OUTPUT_NAME)
    set(PACKED_STREAM_PC_LIBS
        "\${libdir}/${CMAKE_STATIC_LIBRARY_PREFIX}${archive}${CMAKE_STATIC_LIBRARY_SUFFIX}")
  endif()

  install(TARGETS ${target} EXPORT PackedStream_${kind}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(EXPORT PackedStream_${kind} NAMESPACE PackedStream:: FILE PackedStream-${kind}-targets.cmake
          DESTINATION ${packed_stream_cmake_dir})

  configure_file(${CMAKE_CURRENT_LIST_DIR}/packed_stream.pc.in
    ${CMAKE_CURRENT_BINARY_DIR}/${PACKED_STREAM_PC_NAME}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${PACKED_STREAM_PC_NAME}.pc DESTINATION ${packed_stream_pc_dir})

  if(kind STREQUAL "static" AND NOT packed_stream_installs_shared)
    # The same file as packed_stream.pc, unless the prefix has the shared
    # library's already.
    set(PACKED_STREAM_PC_NAME packed_stream)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/packed_stream.pc.in
      ${CMAKE_CURRENT_BINARY_DIR}/archive-only/packed_stream.pc @ONLY)
    install(CODE "
      set(pc_dir \"${packed_stream_pc_dir}\")
      if(NOT IS_ABSOLUTE \"\${pc_dir}\")
        set(pc_dir \"\${CMAKE_INSTALL_PREFIX}/\${pc_dir}\")
      endif()
      set(installed \"\$ENV{DESTDIR}\${pc_dir}/packed_stream.pc\")
      set(shared_there FALSE)
      if(EXISTS \"\${installed}\")
        file(STRINGS \"\${installed}\" shared_libs REGEX \"^Libs: .*-lpacked_stream\")
        if(shared_libs)
          set(shared_there TRUE)
        endif()
      endif()
      if(shared_there)
        message(STATUS \"Keeping the shared library's: \${installed}\")
      else()
        file(INSTALL DESTINATION \"\${pc_dir}\" TYPE FILE
             FILES \"${CMAKE_CURRENT_BINARY_DIR}/archive-only/packed_stream.pc\")
      endif()")
  endif()
endforeach()
