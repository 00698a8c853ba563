<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>CommandLine</name>
    <message>
        <source>%1 (not set)</source>
        <extracomment>an environment variable that is not set, as in &quot;DISPLAY (not set)&quot;</extracomment>
        <translation>%1 (nieustawiona)</translation>
    </message>
    <message>
        <source>Usage: %1 [OPTION]...
Steer a small craft and catch the gold star.

  -h, --help       show this help and exit
  -v, --version    show the version and exit

Qt&apos;s own options are accepted too, such as -platform xcb or -platform wayland,
-display, -geometry, -style and -reverse; QT_QPA_PLATFORM chooses the
platform as well.
</source>
        <translation>Użycie: %1 [OPCJA]...
Steruj małym statkiem i złap złotą gwiazdkę.

  -h, --help       pokaż tę pomoc i zakończ
  -v, --version    pokaż wersję i zakończ

Przyjmowane są też opcje samego Qt, takie jak -platform xcb lub -platform wayland,
-display, -geometry, -style i -reverse; platformę wybiera także zmienna
QT_QPA_PLATFORM.
</translation>
    </message>
    <message>
        <source>%1: no display to open: no X server answers at %2 and no Wayland compositor at %3
</source>
        <translation>%1: brak ekranu do otwarcia: żaden serwer X nie odpowiada pod %2 i żaden kompozytor Waylanda pod %3
</translation>
    </message>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.
</source>
        <translation>Więcej informacji: „%1 --help”.
</translation>
    </message>
    <message>
        <source>%1: unknown option &apos;%2&apos;
</source>
        <translation>%1: nieznana opcja „%2”
</translation>
    </message>
    <message>
        <source>%1: option &apos;%2&apos; needs a value
</source>
        <translation>%1: opcja „%2” wymaga wartości
</translation>
    </message>
    <message>
        <source>%1: unexpected argument &apos;%2&apos;
</source>
        <translation>%1: nieoczekiwany argument „%2”
</translation>
    </message>
</context>
<context>
    <name>GameRules</name>
    <message>
        <source>Star %1 px left, %2 px up</source>
        <extracomment>Where the star is from the craft, for a screen reader; px: pixels.</extracomment>
        <translation>Gwiazda %1 px w lewo, %2 px w górę</translation>
    </message>
    <message>
        <source>Star %1 px left</source>
        <translation>Gwiazda %1 px w lewo</translation>
    </message>
    <message>
        <source>Star %1 px left, %2 px down</source>
        <translation>Gwiazda %1 px w lewo, %2 px w dół</translation>
    </message>
    <message>
        <source>Star %1 px up</source>
        <translation>Gwiazda %1 px w górę</translation>
    </message>
    <message>
        <source>Star right at the craft</source>
        <translation>Gwiazda tuż przy pojeździe</translation>
    </message>
    <message>
        <source>Star %1 px down</source>
        <translation>Gwiazda %1 px w dół</translation>
    </message>
    <message>
        <source>Star %1 px right, %2 px up</source>
        <translation>Gwiazda %1 px w prawo, %2 px w górę</translation>
    </message>
    <message>
        <source>Star %1 px right</source>
        <translation>Gwiazda %1 px w prawo</translation>
    </message>
    <message>
        <source>Star %1 px right, %2 px down</source>
        <translation>Gwiazda %1 px w prawo, %2 px w dół</translation>
    </message>
</context>
<context>
    <name>GameValues</name>
    <message>
        <source>Application not properly installed ! can not found *.wav file, sound is off</source>
        <extracomment>The main window&apos;s title once a sound file is missing or cannot play.</extracomment>
        <translation>Program nie jest poprawnie zainstalowany! Nie znaleziono pliku *.wav, dźwięk wyłączony</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About</source>
        <translation>O programie</translation>
    </message>
    <message>
        <source>Game:</source>
        <translation>Gra:</translation>
    </message>
    <message>
        <source>Zozirovi</source>
        <extracomment>The game&apos;s name.</extracomment>
        <translation>Zozirovi</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Wersja %1</translation>
    </message>
    <message>
        <source>Freeware</source>
        <extracomment>The game&apos;s licence: free of charge.</extracomment>
        <translation>Freeware</translation>
    </message>
    <message>
        <source>Copyright</source>
        <extracomment>Before &quot;© studio&quot;, in about 45 pixels.</extracomment>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>e-mail:</source>
        <extracomment>Before the studio&apos;s mail address, in about 30 pixels.</extracomment>
        <translation>e-mail:</translation>
    </message>
    <message>
        <source>send me e-mail</source>
        <translation>napisz do mnie</translation>
    </message>
    <message>
        <source>visit my site</source>
        <translation>odwiedź moją stronę</translation>
    </message>
    <message>
        <source>Polish version of this and othe games, you can download from:</source>
        <extracomment>Above the Polish site&apos;s address, on one line.</extracomment>
        <translation>Polską wersję tej i innych gier pobierzesz ze strony:</translation>
    </message>
    <message>
        <source>Polska wersja tego i innych programow</source>
        <extracomment>The hint on the Polish site&apos;s address; written in Polish (the Polish version of this and other programs).</extracomment>
        <translation>Polska wersja tego i innych programów</translation>
    </message>
    <message>
        <source>Advertising</source>
        <translation>Reklama</translation>
    </message>
    <message>
        <source>Look my advertising</source>
        <translation>Zobacz moją reklamę</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Zozirovi</source>
        <extracomment>The game&apos;s name, the main window&apos;s title.</extracomment>
        <translation>Zozirovi</translation>
    </message>
    <message>
        <source>Use keyboard arrows</source>
        <translation>Steruj strzałkami na klawiaturze</translation>
    </message>
    <message>
        <source>Score: </source>
        <extracomment>The panel&apos;s caption before the score.</extracomment>
        <translation>Wynik: </translation>
    </message>
    <message>
        <source>Start again</source>
        <translation>Zacznij od nowa</translation>
    </message>
    <message>
        <source>START</source>
        <extracomment>The panel&apos;s button that starts a new round.</extracomment>
        <translation>START</translation>
    </message>
    <message>
        <source>Time to end:</source>
        <extracomment>The caption under the time bar.</extracomment>
        <translation>Czas do końca:</translation>
    </message>
    <message>
        <source>Playfield</source>
        <extracomment>The playfield&apos;s name for a screen reader.</extracomment>
        <translation>Pole gry</translation>
    </message>
    <message>
        <source>Score %1</source>
        <extracomment>The score as a screen reader reads it.</extracomment>
        <translation>Wynik %1</translation>
    </message>
    <message>
        <source>Time to end</source>
        <extracomment>The time bar&apos;s name for a screen reader.</extracomment>
        <translation>Czas do końca</translation>
    </message>
    <message>
        <source>First sack empty</source>
        <translation>Pierwszy worek pusty</translation>
    </message>
    <message>
        <source>First sack full</source>
        <translation>Pierwszy worek pełny</translation>
    </message>
    <message>
        <source>Second sack empty</source>
        <translation>Drugi worek pusty</translation>
    </message>
    <message>
        <source>Second sack full</source>
        <translation>Drugi worek pełny</translation>
    </message>
    <message>
        <source>File</source>
        <extracomment>The main menu.</extracomment>
        <translation>Plik</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Zakończ</translation>
    </message>
    <message>
        <source>&amp;Option</source>
        <extracomment>The main menu; its mnemonic should stay Alt+O.</extracomment>
        <translation>&amp;Opcje</translation>
    </message>
    <message>
        <source>&amp;Level</source>
        <translation>&amp;Poziom</translation>
    </message>
    <message>
        <source>Shape</source>
        <extracomment>The menu item that opens the options&apos; page for the craft&apos;s shape.</extracomment>
        <translation>Wygląd</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Prędkość</translation>
    </message>
    <message>
        <source>Help</source>
        <extracomment>The main menu, and its item and the context menu&apos;s that show the rules.</extracomment>
        <translation>Pomoc</translation>
    </message>
    <message>
        <source>About</source>
        <translation>O programie</translation>
    </message>
    <message>
        <source>Start</source>
        <extracomment>The context menu.</extracomment>
        <translation>Start</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Stopień trudności</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zakończ</translation>
    </message>
    <message>
        <source>Star caught, score %1 of %2</source>
        <translation>Gwiazda złapana, wynik %1 z %2</translation>
    </message>
    <message numerus="yes">
        <source>%n seconds left</source>
        <translation>
            <numerusform>Została %n sekunda</numerusform>
            <numerusform>Zostały %n sekundy</numerusform>
            <numerusform>Zostało %n sekund</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>An outcome as a screen reader hears it: the message&apos;s title, then its text.</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>You Won! Try higher level</source>
        <translation>Wygrana! Spróbuj na wyższym poziomie</translation>
    </message>
    <message>
        <source>Congratulations</source>
        <translation>Gratulacje</translation>
    </message>
    <message>
        <source>Scoring half of stars</source>
        <translation>Połowa gwiazd zebrana</translation>
    </message>
    <message>
        <source>Poorly, try again!</source>
        <translation>Słabo, spróbuj jeszcze raz!</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informacja</translation>
    </message>
</context>
<context>
    <name>TFormReklama</name>
    <message>
        <source>I recommended you my Software:
&apos;Sky Jet&apos; - arcade game, freeware
&apos;Nutka&apos; - music trainer, shareware
&apos;Notesik&apos; - desktop notes, freeware
&apos;Teczka&apos; - file finder, shareware</source>
        <extracomment>Five lines: a heading, then the studio&apos;s programs (&apos;name&apos; - what it is, its licence); the names stay, each line fits the window&apos;s box (about 40 characters).</extracomment>
        <translation>Polecam moje programy:
&apos;Sky Jet&apos; – gra zręcznościowa, freeware
&apos;Nutka&apos; – nauka muzyki, shareware
&apos;Notesik&apos; – notatki na pulpicie, freeware
&apos;Teczka&apos; – wyszukiwarka plików, shareware</translation>
    </message>
    <message>
        <source>Advertising</source>
        <translation>Reklama</translation>
    </message>
    <message>
        <source>e-mail</source>
        <extracomment>The button that writes to the studio; its hint is written in Polish (write to me).</extracomment>
        <translation>e-mail</translation>
    </message>
    <message>
        <source>napisz do mnie</source>
        <translation>napisz do mnie</translation>
    </message>
    <message>
        <source>Download my software</source>
        <extracomment>The button that opens the studio&apos;s downloads; its hint is written in Polish (visit my web site).</extracomment>
        <translation>Pobierz moje programy</translation>
    </message>
    <message>
        <source>Odwiedź moją stronę w internecie</source>
        <translation>Odwiedź moją stronę w internecie</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TOpcjeForm</name>
    <message>
        <source>Option</source>
        <translation>Opcje</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Level</source>
        <extracomment>A page of the options, and the name of its group for a screen reader.</extracomment>
        <translation>Poziom</translation>
    </message>
    <message>
        <source>Easy</source>
        <translation>Łatwy</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Średni</translation>
    </message>
    <message>
        <source>Difficult</source>
        <translation>Trudny</translation>
    </message>
    <message>
        <source>Zaznacz stopień trudności</source>
        <extracomment>A hint the Level page never shows; written in Polish (Choose the level).</extracomment>
        <translation>Zaznacz stopień trudności</translation>
    </message>
    <message>
        <source>Shape</source>
        <extracomment>A page of the options: the craft&apos;s shape.</extracomment>
        <translation>Wygląd</translation>
    </message>
    <message>
        <source>Your spacecraft is rectangular</source>
        <translation>Twój pojazd jest prostokątny</translation>
    </message>
    <message>
        <source>Zmień kształt swojego pojazdu</source>
        <extracomment>Written in Polish (Change the shape of your craft).</extracomment>
        <translation>Zmień kształt swojego pojazdu</translation>
    </message>
    <message>
        <source>Speed</source>
        <extracomment>A page of the options, and the name of its group for a screen reader.</extracomment>
        <translation>Prędkość</translation>
    </message>
    <message>
        <source>Your spacecraft</source>
        <extracomment>The Speed page&apos;s group.</extracomment>
        <translation>Twój pojazd</translation>
    </message>
    <message>
        <source>Normal speed</source>
        <translation>Normalna prędkość</translation>
    </message>
    <message>
        <source>Turbo</source>
        <translation>Turbo</translation>
    </message>
    <message>
        <source>Zaznacz prędkość swojego pojazdu</source>
        <extracomment>Written in Polish (Choose the speed of your craft).</extracomment>
        <translation>Zaznacz prędkość swojego pojazdu</translation>
    </message>
    <message numerus="yes">
        <source>Goal: %n stars, two sacks of %1</source>
        <extracomment>The goal picture for a screen reader: the stars to catch, and half of them in each sack.</extracomment>
        <translation>
            <numerusform>Cel: %n gwiazda, dwa worki po %1</numerusform>
            <numerusform>Cel: %n gwiazdy, dwa worki po %1</numerusform>
            <numerusform>Cel: %n gwiazd, dwa worki po %1</numerusform>
        </translation>
    </message>
    <message>
        <source>= %1</source>
        <extracomment>The goal picture&apos;s sum: the stars to catch.</extracomment>
        <translation>= %1</translation>
    </message>
    <message>
        <source>2 x</source>
        <extracomment>The goal picture: &quot;2 x&quot;, a sack, &quot;= 20&quot; (two sacks make the goal).</extracomment>
        <translation>2 x</translation>
    </message>
</context>
<context>
    <name>TOpisForm</name>
    <message>
        <source>Game description:

To win you must  collect  all stars on the sky, before line 
time leave.
Use the keyboard arrows for move your spacecraft and 
catch stars to sack.
When two sacks are full of stars, you win and hear 
congratulations. 
In option menu you can choice: difficult level, speed, 
shape of  your spacecraft .
If you catch &quot;smiling face&quot; your time increase.
Click &quot;Start&quot; button to begin new game.
</source>
        <extracomment>The rules, one line to a row of the description window (about 55 characters at most); the empty second and last lines stay.</extracomment>
        <translation>Opis gry:

Aby wygrać, zbierz wszystkie gwiazdy z nieba, zanim
skończy się czas na pasku.
Strzałkami na klawiaturze kieruj swoim pojazdem
i łap gwiazdy do worka.
Gdy oba worki są pełne gwiazd, wygrywasz i słyszysz
oklaski.
W menu Opcje możesz wybrać: poziom trudności, prędkość
i kształt swojego pojazdu.
Gdy złapiesz „uśmiechniętą buźkę”, dostaniesz więcej czasu.
Kliknij przycisk „Start”, aby zacząć nową grę.
</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Opis</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
