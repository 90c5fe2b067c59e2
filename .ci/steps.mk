# CI's steps and what each needs before it: a step starts only once every
# step it names has passed, and the first step that fails ends the run.
# .ci/run runs this with make, one step at a time, and prints the table of
# step times however the run ends.
#
# Each recipe is one step: `step NAME LIMIT COMMAND...` runs COMMAND for at
# most LIMIT seconds and at most what is left of the run's budget (see
# .ci/run, which also defines the functions the recipes name). Qt for
# Windows, the emulated PC and the Debian 13 system build in the background
# from `background-builds` on; the steps named "(what was left)" wait for
# them.
#
# Among steps that do not need each other, make takes them in the order
# `all` lists them: the Linux checks first, which keep the cores busy while
# the players' Qt builds beside them, then the 32-bit Windows chain, whose
# Qt is ready first, then the 64-bit one.

SHELL := /bin/bash
.SHELLFLAGS := -euo pipefail -c
.DEFAULT_GOAL := all
# Each step says what it runs.
.SILENT:

.PHONY: all background-packages packages background-builds tests-qt6 shell-scripts accessibility \
	golden-qt5 sanitizers fuzzing qt-i686 package-i686 emulated-pc zip-in-pc \
	link-tests-32 qt-x86_64 wine-suite uia-system uia-check

all: tests-qt6 shell-scripts accessibility golden-qt5 sanitizers fuzzing \
	zip-in-pc link-tests-32 wine-suite uia-check

# Linux

# The background builds' packages come first, so that those builds start
# before the rest is installed.
background-packages:
	step "packages for the background builds" 900 install_for_background

background-builds: background-packages
	start_background_builds

packages: background-builds
	step "packages for every step" 900 install_everything

tests-qt6: packages
	step "tests, Qt 6" 1500 ./test.sh

shell-scripts: packages
	step "shell scripts (shellcheck)" 120 shell_scripts_clean

# Reads the tree ./test.sh built.
accessibility: tests-qt6
	step "accessibility from outside" 300 scripts/linux/accessibility-check.sh

golden-qt5: packages
	step "golden images and facts, Qt 5.15" 900 golden_images_qt5

sanitizers: packages
	step "tests under ASan and UBSan" 1500 sanitized_suite

# Grows its corpora in the sanitizers' tree.
fuzzing: sanitizers
	step "fuzzing, 50 s a target, two at a time" 600 scripts/linux/fuzz.sh 50

# The players' 32-bit Windows card

qt-i686: packages
	step "32-bit Qt for Windows (what was left)" 3600 finish_job qt_i686

package-i686: qt-i686
	step "Windows package (32-bit)" 900 scripts/windows-package/windows-package.sh

emulated-pc: packages
	step "emulated 32-bit PC (what was left)" 3600 finish_job emulated_pc

zip-in-pc: package-i686 emulated-pc
	step "the zip in the emulated 32-bit PC" 1200 scripts/emulated-pc/windows-i386.sh racecard-win32.zip

# One emulated PC at a time: after the zip's boot, though it does not need it.
link-tests-32: qt-i686 emulated-pc | zip-in-pc
	step "the link's tests in 32 bits" 1200 scripts/emulated-pc/windows-i386-tests.sh

# The 64-bit Windows card under Wine

qt-x86_64: packages
	step "64-bit Qt for Windows (what was left)" 3600 finish_job qt_x86_64

wine-suite: qt-x86_64
	step "Windows suite under Wine (64-bit)" 1200 scripts/wine/windows-wine.sh

uia-system: packages
	step "Debian 13 with Wine (what was left)" 1800 finish_job uia_system

# Reads the 64-bit zip the Wine suite packed.
uia-check: wine-suite uia-system
	step "screen reader on Windows (UIA)" 600 scripts/uia/uia-check.sh build-wine64/racecard-win64.zip
