; The Windows installer: makensis -DVERSION=x.y.z -DSTAGE=dir -DOUTFILE=file installer.nsi
; STAGE holds what is installed, exactly as the build made it (the program carries its database
; at the end of its file, so nothing here may touch its bytes): varnel-dialum.exe, help.html,
; LICENSE.txt, the publisher's tools ctxf.exe and dialum-db.exe, and for the installer itself
; the icon VarnelDialum.ico, the picture of its first and last pages, wizard.bmp, and the licence as
; it shows it, licence-page.txt (a Russian note, then the English text).
; A 64-bit installer for a 64-bit program: 32-bit Windows refuses it before it starts.
Target amd64-unicode
SetCompressor /SOLID /FINAL lzma
SetCompressorDictSize 32
ManifestDPIAware true
ManifestSupportedOS all

!define PRODUCT "Varnel Dialum"
!define PUBLISHER "Разработчики Varnel Dialum"
!define PROGRAM "varnel-dialum.exe"
; The version the program's about page names (src/app/UiText.h); the build's own, VERSION, beside it.
!define SHOWN_VERSION "1.00b"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VarnelDialum"
; Where the program keeps the user's look, keyboard option and window place.
!define SETTINGS_KEY "Software\VarnelDialum"
!define SHORTCUT "${PRODUCT}.lnk"
; The named mutex that the running program holds for its whole life (src/app/SingleInstance.h).
!define INSTANCE_MUTEX "VarnelDialumUltraCoolHyperMutex"
; Where the program keeps what it can make again (the help page given to the browser), under the
; user's local application data: its organisation and application names.
!define CACHE_DIR "VarnelDialum\${PRODUCT}\cache"
; The status of a silent run that found the program running and changed nothing.
!define EXIT_PROGRAM_RUNNING 5

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${SHOWN_VERSION} (${VERSION})"
; A per-user install needs no administrator; all users is offered when the user is one.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_USE_PROGRAMFILES64
; The uninstaller finds its own mode from where it stands (un.onInit).
!define MULTIUSER_NOUNINSTALL
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "© 2026 ${PUBLISHER}, MIT"

!define MUI_ICON "${STAGE}\VarnelDialum.ico"
!define MUI_UNICON "${STAGE}\VarnelDialum.ico"
!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${STAGE}\wizard.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${STAGE}\wizard.bmp"
; The MIT licence asks nothing of the person who installs: the page informs and moves on.
!define MUI_LICENSEPAGE_TEXT_TOP "Программа распространяется свободно по лицензии MIT."
!define MUI_LICENSEPAGE_TEXT_BOTTOM \
  "Принимать лицензию не нужно: она разрешает пользоваться программой без ограничений. Нажмите «Далее»."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAM}"
!define MUI_FINISHPAGE_RUN_TEXT "Запустить ${PRODUCT}"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\licence-page.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"
; The components page's own texts are too long for its narrow column and break the size in two.
SpaceTexts "Нужно:" "Свободно:"

; Replacing or removing the files of a running program would leave it half there: the user is asked
; to close it first; a silent run ends with its own status and changes nothing.
!macro WAIT_UNTIL_PROGRAM_CLOSED
  retry_closed:
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${INSTANCE_MUTEX}") p .r1'
  ${If} $1 != 0
    System::Call 'kernel32::CloseHandle(p r1)'
    ${If} ${Silent}
      SetErrorLevel ${EXIT_PROGRAM_RUNNING}
      Quit
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "${PRODUCT} запущен. Закройте программу и нажмите «Повтор»." IDRETRY retry_closed
    Quit
  ${EndIf}
!macroend

Function .onInit
  SetRegView 64
  ; MULTIUSER_INIT puts the mode's default folder into $INSTDIR: a folder given with /D wins.
  StrCpy $0 $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
  !insertmacro WAIT_UNTIL_PROGRAM_CLOSED
FunctionEnd

Section "${PRODUCT}" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\${PROGRAM}"
  File "${STAGE}\help.html"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\${PROGRAM}"

  ; The entry in the system's list of installed programs, in the mode's own hive (SHCTX).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${SHOWN_VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM},0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "HelpLink" "$INSTDIR\help.html"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; For whoever makes a new edition of the directory: README's steps for Windows use them.
Section /o "Инструменты издателя" SecTools
  SetOutPath "$INSTDIR"
  File "${STAGE}\ctxf.exe"
  File "${STAGE}\dialum-db.exe"
SectionEnd

Section /o "Ярлык на рабочем столе" SecDesktop
  CreateShortcut "$DESKTOP\${SHORTCUT}" "$INSTDIR\${PROGRAM}"
SectionEnd

; An install for all users is recorded under HKLM with its own folder; anything else was for the
; current user.
Function un.onInit
  SetRegView 64
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  !insertmacro WAIT_UNTIL_PROGRAM_CLOSED
FunctionEnd

; Exactly the files the installer put there; the folder goes only when nothing else is left in it.
Section "Uninstall"
  Delete "$INSTDIR\${PROGRAM}"
  Delete "$INSTDIR\help.html"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\ctxf.exe"
  Delete "$INSTDIR\dialum-db.exe"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${SHORTCUT}"
  Delete "$DESKTOP\${SHORTCUT}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"

  ; The cache is the program's, made again when needed; it is the uninstalling user's.
  SetShellVarContext current
  RMDir /r "$LOCALAPPDATA\${CACHE_DIR}"
  RMDir "$LOCALAPPDATA\VarnelDialum\${PRODUCT}"
  RMDir "$LOCALAPPDATA\VarnelDialum"

  ; The settings belong to the user, who may install the program again: kept unless asked.
  EnumRegValue $0 HKCU "${SETTINGS_KEY}" 0
  StrCmp $0 "" keep_settings
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
    "Удалить также настройки ${PRODUCT} (тема оформления, раскладка клавиатуры, положение окна)?" \
    /SD IDNO IDNO keep_settings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
keep_settings:
SectionEnd
