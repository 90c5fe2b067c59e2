@echo off
rem Plays the practice race meeting: this folder's race card with the
rem practice wadapi.dll beside it, using the Qt files of the main folder.
rem Its chat room shows in a console window of its own.
setlocal
set "PATH=%~dp0..;%PATH%"
set "QT_PLUGIN_PATH=%~dp0.."
set "WADAPI_ECHO=1"
cd /d "%~dp0"
start "" "%~dp0racecard.exe"
