; Tunora's installer for Windows, made by scripts/windows/installer.sh with Debian's makensis:
;   makensis -INPUTCHARSET UTF8 -DVERSION=<x.y> -DVI_VERSION=<x.y.z.w> -DBUNDLE=<gathered folder> -DBUILD=<folder with
;            files.nsh, unfiles.nsh and tunora.ico> -DSIZE_KB=<n> -DOUTFILE=<setup.exe> installer.nsi
; files.nsh installs the gathered program file by file and unfiles.nsh removes exactly those;
; the user's settings file and ringtones beside the program are never in either list.
;
; For the current user, without elevation: into %LOCALAPPDATA%\Programs\Tunora, a folder the
; user may write, where the program keeps its settings file and writes the ringtones beside
; tunora.exe. The entries in the registry are the user's own (HKCU): Apps & features, and
; "Open with" for the six formats, which never changes a format's default program.
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define APP "Tunora"
!define PUBLISHER "Wenlo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tunora"
!define APP_KEY "Software\Classes\Applications\tunora.exe"
!define PROGID "Tunora.AudioFile"
!define SETTINGS "初始化配置.ini"

Name "${APP}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tunora"
; An upgrade goes where the last installation went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${APP} ${VERSION}"

VIProductVersion "${VI_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${APP}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${APP} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) ${PUBLISHER}"

!define MUI_ICON "${BUILD}/tunora.ico"
!define MUI_UNICON "${BUILD}/tunora.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\tunora.exe"
!define MUI_UNFINISHPAGE_NOAUTOCLOSE

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

LangString KeptFiles ${LANG_SIMPCHINESE} "Tunora 已卸载。您的设置文件 ${SETTINGS} 以及剪切出的铃声和合并的文件仍保留在：$\r$\n$INSTDIR"
LangString KeptFiles ${LANG_ENGLISH} "Tunora is uninstalled. Your settings file ${SETTINGS} and the ringtones and merged files you cut are left in:$\r$\n$INSTDIR"
LangString OpenWithName ${LANG_SIMPCHINESE} "Tunora 音乐文件"
LangString OpenWithName ${LANG_ENGLISH} "Tunora audio file"

!macro OpenWith ext
    WriteRegStr HKCU "${APP_KEY}\SupportedTypes" ".${ext}" ""
    WriteRegNone HKCU "Software\Classes\.${ext}\OpenWithProgids" "${PROGID}"
    WriteRegStr HKCU "Software\Classes\.${ext}\OpenWithList\tunora.exe" "" ""
!macroend

!macro NoOpenWith ext
    DeleteRegValue HKCU "Software\Classes\.${ext}\OpenWithProgids" "${PROGID}"
    DeleteRegKey HKCU "Software\Classes\.${ext}\OpenWithList\tunora.exe"
    ; Only what is left empty: a key that holds anything else (the user's default, other
    ; programs' entries) stays as it is.
    DeleteRegKey /ifempty HKCU "Software\Classes\.${ext}\OpenWithProgids"
    DeleteRegKey /ifempty HKCU "Software\Classes\.${ext}\OpenWithList"
    DeleteRegKey /ifempty HKCU "Software\Classes\.${ext}"
!macroend

Section "Tunora"
    SetShellVarContext current
    ; An older installation is taken away by its own uninstaller first, so that files the new
    ; version no longer ships do not stay behind; it keeps the settings file and ringtones.
    ${If} ${FileExists} "$INSTDIR\uninstall.exe"
        InitPluginsDir
        CopyFiles /SILENT "$INSTDIR\uninstall.exe" "$PLUGINSDIR\old-uninstall.exe"
        ExecWait '"$PLUGINSDIR\old-uninstall.exe" /S /upgrade _?=$INSTDIR'
    ${EndIf}

    SetOutPath "$INSTDIR"
    !include "${BUILD}/files.nsh"
    ; The settings template only where there is no settings file yet: an upgrade keeps the
    ; user's.
    SetOverwrite off
    File "${BUNDLE}/${SETTINGS}"
    SetOverwrite on

    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Tunora.lnk" "$INSTDIR\tunora.exe" "" "$INSTDIR\tunora.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tunora.exe,0"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

    ; "Open with": the program and a file type of its own, offered beside whatever opens the
    ; six formats; the extensions' default values are never written.
    WriteRegStr HKCU "${APP_KEY}" "FriendlyAppName" "${APP}"
    WriteRegStr HKCU "${APP_KEY}\DefaultIcon" "" "$INSTDIR\tunora.exe,0"
    WriteRegStr HKCU "${APP_KEY}\shell\open\command" "" '"$INSTDIR\tunora.exe" "%1"'
    WriteRegStr HKCU "Software\Classes\${PROGID}" "" "$(OpenWithName)"
    WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\tunora.exe,0"
    WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\tunora.exe" "%1"'
    !insertmacro OpenWith mp3
    !insertmacro OpenWith wma
    !insertmacro OpenWith wav
    !insertmacro OpenWith flac
    !insertmacro OpenWith ogg
    !insertmacro OpenWith m4a
    ; SHCNE_ASSOCCHANGED: Explorer reads the new entries now.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    !include "${BUILD}/unfiles.nsh"
    Delete "$INSTDIR\uninstall.exe"
    Delete "$SMPROGRAMS\Tunora.lnk"

    ; An upgrade's installer writes these again at once.
    ClearErrors
    ${GetOptions} $CMDLINE "/upgrade" $0
    ${If} ${Errors}
        DeleteRegKey HKCU "${UNINSTALL_KEY}"
        DeleteRegKey HKCU "${APP_KEY}"
        DeleteRegKey HKCU "Software\Classes\${PROGID}"
        !insertmacro NoOpenWith mp3
        !insertmacro NoOpenWith wma
        !insertmacro NoOpenWith wav
        !insertmacro NoOpenWith flac
        !insertmacro NoOpenWith ogg
        !insertmacro NoOpenWith m4a
        System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
    ${EndIf}

    ; Without /r: the folder goes only when nothing of the user's is left in it.
    RMDir "$INSTDIR"
    IfFileExists "$INSTDIR\*.*" 0 gone
        MessageBox MB_OK|MB_ICONINFORMATION "$(KeptFiles)" /SD IDOK
    gone:
SectionEnd
