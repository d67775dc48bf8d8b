/* driverdubbel: a Windows program that stands in for a make's till or scale driver in the tests
 * that run the real drivers' way, under wine. Put (copied) under a driver's name, it follows the
 * scenario beside it: the file of its own name with ".dubbel" for ".exe" ("rt_comms.dubbel" beside
 * "rt_comms.exe"), an ini file (UTF-8 with its byte order mark, or ASCII) of sections:
 *
 *   [dubbel]             what the program does
 *   journaal = C:\j\mx100.txt   appended with the run's command line, its working folder (as given
 *                        and in long form) and its own file (long form), in UTF-8, ended by "einde"
 *   vertraging = 4000    ms before anything else (a slow start)
 *   wachtop = in\start.dat      waits (at most 60 s) until this file exists before it reads
 *   titel = MX100 Comms  title of its top-level window; empty: no window (the console build
 *                        writes its console's title to the journal instead)
 *   duur = 800           ms the window shows; -1: for ever (a driver that never ends)
 *   verwijder = in\start.dat    removed right after the window shows
 *   schrijfna = 400      ms after the window showed that the files of [schrijf] are written
 *                        (default: just before the window goes)
 *   einde = gewoon       gewoon | crash | overdracht: after its delay it starts itself again on
 *                        the section [overdracht] (the same keys; journaal and stop default to
 *                        those of [dubbel]) and ends at once, as a driver that hands its work to
 *                        another process; the files of [lees], [schrijf] and [daarna] are the
 *                        other process's to handle
 *   exitcode = 0
 *   stop = C:\j\stop     ends the program (at any wait) once this file exists
 *   [lees]               files it reads, each copied byte for byte: read = copy
 *   FileDef.ctl = C:\j\1-FileDef.ctl
 *   [schrijf]            answer and result files, each written whole from a prepared file:
 *   summary.log = C:\j\bron\summary.log        written = source
 *   [daarna]             the same, written as the window goes (a log that gets its last line late)
 *
 * Relative paths are taken from the working folder. Every path is a Windows path (wine maps it).
 */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

static wchar_t scenario[MAX_PATH * 2];
static const wchar_t* sectie = L"dubbel";
static wchar_t stopbestand[MAX_PATH * 2];

static void lees_waarde(const wchar_t* sleutel, wchar_t* doel, DWORD grootte) {
    GetPrivateProfileStringW(sectie, sleutel, L"", doel, grootte, scenario);
    /* The process handed the work keeps the journal and the stop file of the one that handed it. */
    if (!doel[0] && wcscmp(sectie, L"dubbel") != 0 && (wcscmp(sleutel, L"journaal") == 0 || wcscmp(sleutel, L"stop") == 0))
        GetPrivateProfileStringW(L"dubbel", sleutel, L"", doel, grootte, scenario);
}

static int lees_getal(const wchar_t* sleutel, int standaard) {
    wchar_t tekst[64];
    lees_waarde(sleutel, tekst, 64);
    return tekst[0] ? _wtoi(tekst) : standaard;
}

static BOOL bestaat(const wchar_t* pad) {
    return GetFileAttributesW(pad) != INVALID_FILE_ATTRIBUTES;
}

static BOOL gestopt(void) {
    return stopbestand[0] && bestaat(stopbestand);
}

/* Lets the window's messages through for ms milliseconds (-1: for ever); FALSE once told to stop. */
static BOOL wacht(int ms) {
    DWORD begin = GetTickCount();
    for (;;) {
        MSG bericht;
        while (PeekMessageW(&bericht, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&bericht);
            DispatchMessageW(&bericht);
        }
        if (gestopt())
            return FALSE;
        if (ms >= 0 && GetTickCount() - begin >= (DWORD)ms)
            return TRUE;
        Sleep(10);
    }
}

static void schrijf_utf8(HANDLE h, const wchar_t* tekst) {
    char buffer[8192];
    int n = WideCharToMultiByte(CP_UTF8, 0, tekst, -1, buffer, sizeof buffer, NULL, NULL);
    DWORD geschreven;
    if (n > 1)
        WriteFile(h, buffer, (DWORD)(n - 1), &geschreven, NULL);
}

/* The run's record: its command line, its working folder and (console) its console's title. */
static void journaal(void) {
    wchar_t pad[MAX_PATH * 2], map[MAX_PATH * 2], regel[8192];
    lees_waarde(L"journaal", pad, MAX_PATH * 2);
    if (!pad[0])
        return;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int poging = 0; poging < 200 && h == INVALID_HANDLE_VALUE; ++poging) {
        h = CreateFileW(pad, FILE_APPEND_DATA, 0, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h == INVALID_HANDLE_VALUE)
            Sleep(10); /* another run of the double has it open */
    }
    if (h == INVALID_HANDLE_VALUE)
        return;
    wchar_t lang[MAX_PATH * 2], programma[MAX_PATH * 2];
    GetCurrentDirectoryW(MAX_PATH * 2, map);
    if (!GetLongPathNameW(map, lang, MAX_PATH * 2))
        wcscpy(lang, map);
    GetModuleFileNameW(NULL, pad, MAX_PATH * 2);
    if (!GetLongPathNameW(pad, programma, MAX_PATH * 2))
        wcscpy(programma, pad);
    _snwprintf(regel, 8192, L"opdrachtregel=%ls\r\nwerkmap=%ls\r\nwerkmaplang=%ls\r\nprogramma=%ls\r\n",
               GetCommandLineW(), map, lang, programma);
    schrijf_utf8(h, regel);
#ifdef DUBBEL_CONSOLE
    wchar_t titel[1024] = L"";
    GetConsoleTitleW(titel, 1024);
    _snwprintf(regel, 8192, L"console=%ls\r\n", titel);
    schrijf_utf8(h, regel);
#endif
    schrijf_utf8(h, L"einde\r\n");
    CloseHandle(h);
}

/* Each "key=value" line of a section, in order. */
static void elke_regel(const wchar_t* naam, void (*doe)(const wchar_t* sleutel, const wchar_t* waarde)) {
    static wchar_t regels[32768];
    DWORD n = GetPrivateProfileSectionW(naam, regels, 32768, scenario);
    for (wchar_t* r = regels; r < regels + n && *r; r += wcslen(r) + 1) {
        wchar_t* is = wcschr(r, L'=');
        if (!is)
            continue;
        *is = 0;
        wchar_t* sleutel = r;
        wchar_t* waarde = is + 1;
        while (*sleutel == L' ')
            ++sleutel;
        for (wchar_t* e = is - 1; e >= sleutel && *e == L' '; --e)
            *e = 0;
        while (*waarde == L' ')
            ++waarde;
        doe(sleutel, waarde);
        *is = L'=';
    }
}

/* Copies van to naar whole: through a file beside naar that takes its name at once. */
static void kopieer(const wchar_t* van, const wchar_t* naar) {
    wchar_t tijdelijk[MAX_PATH * 2];
    _snwprintf(tijdelijk, MAX_PATH * 2, L"%ls.dubbel-tmp", naar);
    if (CopyFileW(van, tijdelijk, FALSE))
        MoveFileExW(tijdelijk, naar, MOVEFILE_REPLACE_EXISTING);
}

static void lees_kopie(const wchar_t* gelezen, const wchar_t* kopie) {
    kopieer(gelezen, kopie);
}

static void schrijf_bestand(const wchar_t* doel, const wchar_t* bron) {
    kopieer(bron, doel);
}

static LONG WINAPI zonder_dialoog(EXCEPTION_POINTERS* p) {
    (void)p;
    return EXCEPTION_EXECUTE_HANDLER; /* the process ends with the exception's code, no debugger */
}

static void overdracht(void) {
    wchar_t programma[MAX_PATH * 2], regel[MAX_PATH * 2 + 32];
    GetModuleFileNameW(NULL, programma, MAX_PATH * 2);
    _snwprintf(regel, MAX_PATH * 2 + 32, L"\"%ls\" /overdracht", programma);
    STARTUPINFOW si;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (CreateProcessW(programma, regel, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

static int draai(void) {
    wchar_t waarde[MAX_PATH * 2];
    lees_waarde(L"stop", stopbestand, MAX_PATH * 2);
    journaal();
    if (!wacht(lees_getal(L"vertraging", 0)))
        return 1;
    lees_waarde(L"einde", waarde, MAX_PATH * 2);
    if (_wcsicmp(waarde, L"overdracht") == 0) {
        overdracht();
        return lees_getal(L"exitcode", 0);
    }
    lees_waarde(L"wachtop", waarde, MAX_PATH * 2);
    for (int i = 0; waarde[0] && !bestaat(waarde) && i < 6000; ++i)
        if (!wacht(10))
            return 1;
    elke_regel(L"lees", lees_kopie);

    wchar_t titel[512];
    lees_waarde(L"titel", titel, 512);
    HWND venster = NULL;
    if (titel[0]) {
        WNDCLASSW klasse = {0};
        klasse.lpfnWndProc = DefWindowProcW;
        klasse.hInstance = GetModuleHandleW(NULL);
        klasse.lpszClassName = L"driverdubbel";
        RegisterClassW(&klasse);
        venster = CreateWindowExW(0, L"driverdubbel", titel, WS_OVERLAPPEDWINDOW, 10, 10, 240, 80, NULL, NULL,
                                  klasse.hInstance, NULL);
        ShowWindow(venster, SW_SHOWNORMAL);
        UpdateWindow(venster);
    }
    lees_waarde(L"verwijder", waarde, MAX_PATH * 2);
    if (waarde[0])
        DeleteFileW(waarde);

    const int duur = lees_getal(L"duur", 500);
    int schrijfna = lees_getal(L"schrijfna", duur < 0 ? 0 : duur);
    if (duur >= 0 && schrijfna > duur)
        schrijfna = duur;
    if (!wacht(schrijfna))
        return 1;
    elke_regel(L"schrijf", schrijf_bestand);
    if (!wacht(duur < 0 ? -1 : duur - schrijfna))
        return 1;
    elke_regel(L"daarna", schrijf_bestand);
    if (venster)
        DestroyWindow(venster);

    lees_waarde(L"einde", waarde, MAX_PATH * 2);
    if (_wcsicmp(waarde, L"crash") == 0) {
        SetErrorMode(SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS);
        SetUnhandledExceptionFilter(zonder_dialoog);
        volatile int* niets = NULL;
        *niets = 1;
    }
    return lees_getal(L"exitcode", 0);
}

static void zoek_scenario(void) {
    /* Started by its short name (C:\PROG~FBU\...\DCOMBE~1.EXE) it still finds its scenario. */
    wchar_t programma[MAX_PATH * 2];
    GetModuleFileNameW(NULL, programma, MAX_PATH * 2);
    if (!GetLongPathNameW(programma, scenario, MAX_PATH * 2))
        wcscpy(scenario, programma);
    wchar_t* punt = wcsrchr(scenario, L'.');
    wchar_t* streep = wcsrchr(scenario, L'\\');
    if (punt && (!streep || punt > streep))
        *punt = 0;
    wcscat(scenario, L".dubbel");
}

#ifdef DUBBEL_CONSOLE
int wmain(int argc, wchar_t** argv) {
#else
int WINAPI wWinMain(HINSTANCE h, HINSTANCE vorige, PWSTR opdracht, int toon) {
    (void)h, (void)vorige, (void)opdracht, (void)toon;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
#endif
    zoek_scenario();
    if (argc > 1 && wcscmp(argv[argc - 1], L"/overdracht") == 0)
        sectie = L"overdracht";
    return draai();
}
