@echo off
rem The demo stand-in of an outside installer: it installs nothing.
echo Demo codec pack: nothing to install.
