# Install rules and the Debian package of vask2; included at the end of the root CMakeLists.txt.
#
#   cmake --install build --prefix P    P/bin/vask2, P/share/man/man1/vask2.1,
#                                       P/share/doc/vask2/{vask.cfg,README.md},
#                                       P/etc/vask2/vask.cfg,
#                                       P/share/bash-completion/completions/vask2
#                                       and, for the prefix /usr only,
#                                       /lib/systemd/system/vask2-rest.{service,timer},
#                                       /etc/logrotate.d/vask2
#   tools/build-deb.sh                  build-deb/vask2_<version>_<arch>.deb, reproducibly
#
# The program looks for the system's vask.cfg where this installs it, so the
# package is built with the prefix /usr: that gives /etc/vask2/vask.cfg.

set(VASK_DOC_DIR share/doc/vask2)
# /etc for the prefix /usr, <prefix>/etc otherwise; relative, so --prefix moves it.
if(IS_ABSOLUTE "${CMAKE_INSTALL_SYSCONFDIR}" OR CMAKE_INSTALL_FULL_SYSCONFDIR STREQUAL "/etc")
  set(VASK_CONFIG_DIR ${CMAKE_INSTALL_FULL_SYSCONFDIR}/vask2)
else()
  set(VASK_CONFIG_DIR ${CMAKE_INSTALL_SYSCONFDIR}/vask2)
endif()

install(TARGETS vask2 RUNTIME DESTINATION bin)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/man/vask2.1 DESTINATION share/man/man1)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/completion/vask2
        DESTINATION share/bash-completion/completions)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/doc/vask.cfg ${CMAKE_CURRENT_SOURCE_DIR}/README.md
        DESTINATION ${VASK_DOC_DIR})
# The system's configuration, set up for Debian's binkd; a conffile of the package.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/doc/vask.cfg DESTINATION ${VASK_CONFIG_DIR})
# The hourly REST and the log's rotation name /usr/bin/vask2 and that configuration's
# paths, so only a build for /usr (the package's) installs them. Debian's systemd
# looks in /lib; nothing enables the timer.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/systemd/vask2-rest.service
                ${CMAKE_CURRENT_SOURCE_DIR}/systemd/vask2-rest.timer
          DESTINATION /lib/systemd/system)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/logrotate/vask2 DESTINATION /etc/logrotate.d)
endif()

# ---- Debian package ---------------------------------------------------------
# Debian wants what a plain install does not: a compressed manual page, a
# copyright file and a compressed changelog. They are put into CPack's staging
# tree only, by a script that runs after the install into it.

set(VASK_DEB_VERSION "${PROJECT_VERSION}~alfa")
set(VASK_DEB_RELEASE 1)
if(NOT DEFINED VASK_DEB_MAINTAINER)  # -DVASK_DEB_MAINTAINER="Name <mail>" to sign it
  set(VASK_DEB_MAINTAINER "Vask maintainers <maintainers@vask.example.org>")
endif()
set(VASK_DEB_DATE "Tue, 22 Dec 2026 12:00:00 +0000")

set(VASK_DEB_DIR ${CMAKE_CURRENT_BINARY_DIR}/debian-package)
file(MAKE_DIRECTORY ${VASK_DEB_DIR})
# Not an upload to Debian's archive: there is no bug of an upload to close.
file(WRITE ${VASK_DEB_DIR}/lintian-overrides "vask2: initial-upload-closes-no-bugs\n")
# dpkg keeps an operator's changes to these over an upgrade.
file(WRITE ${VASK_DEB_DIR}/conffiles
     "/etc/logrotate.d/vask2\n${CMAKE_INSTALL_FULL_SYSCONFDIR}/vask2/vask.cfg\n")
file(WRITE ${VASK_DEB_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: vask2
Comment: Vask, a freq/poll/attach utility for the outbound of a FidoNet node.

Files: *
Copyright: 2026 the Vask developers
License: other
 The authors have not stated a license for Vask yet; until they do, this
 package grants no permissions beyond those that the law gives.
")
file(WRITE ${VASK_DEB_DIR}/changelog.Debian
"vask2 (${VASK_DEB_VERSION}-${VASK_DEB_RELEASE}) unstable; urgency=medium

  * Package of Vask/2 ${PROJECT_VERSION}/alfa: the vask2 program, its manual
    page and a commented sample configuration.

 -- ${VASK_DEB_MAINTAINER}  ${VASK_DEB_DATE}
")

file(WRITE ${VASK_DEB_DIR}/prebuild.cmake
"# Runs inside cpack on the staging tree of the package.
set(deb_files \"${VASK_DEB_DIR}\")
set(doc_dir \"${VASK_DOC_DIR}\")
set(install_prefix \"${CMAKE_INSTALL_PREFIX}\")
")
file(APPEND ${VASK_DEB_DIR}/prebuild.cmake [=[
# Built for another prefix, the program would look for its vask.cfg elsewhere
# than the package puts it.
if(NOT install_prefix STREQUAL "/usr")
  message(FATAL_ERROR "the package needs a build for the prefix /usr: use tools/build-deb.sh")
endif()
file(GLOB_RECURSE manuals "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man1/vask2.1")
if(NOT manuals)
  message(FATAL_ERROR "vask2.1 is missing from ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(manual ${manuals})
  get_filename_component(man1 "${manual}" DIRECTORY)
  get_filename_component(prefix "${man1}/../../.." ABSOLUTE)
  execute_process(COMMAND gzip -9nf "${manual}" RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "gzip of ${manual} failed")
  endif()
  file(COPY "${deb_files}/copyright" DESTINATION "${prefix}/${doc_dir}")
  file(COPY "${deb_files}/changelog.Debian" DESTINATION "${prefix}/${doc_dir}")
  execute_process(COMMAND gzip -9nf "${prefix}/${doc_dir}/changelog.Debian" RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "gzip of the changelog failed")
  endif()
  file(MAKE_DIRECTORY "${prefix}/share/lintian/overrides")
  file(COPY_FILE "${deb_files}/lintian-overrides" "${prefix}/share/lintian/overrides/vask2")
  file(CHMOD "${prefix}/${doc_dir}/copyright" "${prefix}/${doc_dir}/changelog.Debian.gz"
       "${man1}/vask2.1.gz" "${prefix}/share/lintian/overrides/vask2"
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
]=])

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vask2)
set(CPACK_PACKAGE_VENDOR "the Vask developers")
set(CPACK_PACKAGE_VERSION "${VASK_DEB_VERSION}")
set(CPACK_PACKAGE_CONTACT "${VASK_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "freq/poll/attach utility for a FidoNet BSO outbound")
set(CPACK_PACKAGE_DESCRIPTION
    "Vask works on the BinkleyTerm-style outbound of a FidoNet node: it creates
polls, attaches files, writes file requests (with backups) and deletes flow,
netmail and request files for one remote node, each change guarded by the
node's busy flag. After a failed transfer it restores the request lines that
the mailer has lost. It moves no data itself: a mailer such as binkd reads
what Vask leaves in the outbound.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PRE_BUILD_SCRIPTS ${VASK_DEB_DIR}/prebuild.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME vask2)
set(CPACK_DEBIAN_PACKAGE_VERSION "${VASK_DEB_VERSION}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VASK_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS binkd)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${VASK_DEB_DIR}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
