// The demo's four utility archives, written with libzip: the magazine's own small utilities as
// Turbo Pascal sources with their manuals and data files, in code page 437 with DOS line ends,
// every member dated the same day of 1995 so that the archives never change. No compiled program
// is included: the readers build them from the sources, as the manuals say.
#include <zip.h>

#include <memory>
#include <string>
#include <string_view>

#include "demo_generators.h"
#include "platform/cp437.h"

namespace tl2::kit {

namespace {

// 15 September 1995, 12:00:00, in the DOS date and time fields of the ZIP headers.
constexpr uint16_t kDosDate = ((1995 - 1980) << 9) | (9 << 5) | 15;
constexpr uint16_t kDosTime = 12 << 11;
// The DOS archive attribute, as a file copied from a DOS disk would carry it.
constexpr zip_uint32_t kDosArchiveAttribute = 0x20;
// Below this, deflating only adds its own overhead.
constexpr size_t kSmallestDeflated = 256;

// --- the members' texts (UTF-8 here; written out as code page 437) ---------------------------

constexpr std::string_view kXorCoderSource = R"~(
{ XORCODER 1.0 - fájlok kódolása kulcsszóval            (c) 1995 KVARK
  ---------------------------------------------------------------------
  Használat:   XORCODER forrás cél kulcs
  Példa:       XORCODER LEVEL.TXT LEVEL.XOR titok95

  A forrásfájl minden bájtját a kulcs soron következô betûjével és egy
  futó számlálóval XOR-olja, az eredményt a célfájlba írja. Ugyanazzal
  a kulccsal még egyszer lefuttatva visszakapod az eredetit, mert a XOR
  kétszer alkalmazva önmagát oltja ki. A kulcs 4..64 betû lehet, és a
  kis- és nagybetû számít! A forrás és a cél ne legyen ugyanaz a fájl.
  Ez nem bankbiztos titkosítás, csak a kíváncsi húgocska ellen jó.
  Fordítás: TPC XORCODER.PAS (Turbo Pascal 6 vagy 7)
}
program XorCoder;

const
  BufSize = 16384;

var
  Src, Dst: file;
  Buf: array[1..BufSize] of Byte;
  Key: string;
  KeyPos, Counter: Byte;
  Got, Put: Word;
  Total: LongInt;

procedure Fail(const Msg: string);
begin
  WriteLn;
  WriteLn('Hiba: ', Msg);
  Halt(1);
end;

procedure Usage;
begin
  WriteLn('XORCODER 1.0  (c) 1995 KVARK');
  WriteLn('Használat: XORCODER forrás cél kulcs');
  Halt(2);
end;

procedure OpenFiles;
begin
  Assign(Src, ParamStr(1));
  {$I-} Reset(Src, 1); {$I+}
  if IOResult <> 0 then Fail('nem nyitható meg: ' + ParamStr(1));
  Assign(Dst, ParamStr(2));
  {$I-} Rewrite(Dst, 1); {$I+}
  if IOResult <> 0 then Fail('nem hozható létre: ' + ParamStr(2));
end;

procedure Code(Count: Word);
var
  I: Word;
begin
  for I := 1 to Count do
  begin
    Buf[I] := Buf[I] xor Ord(Key[KeyPos]) xor Counter;
    Inc(Counter, 7);
    if KeyPos = Length(Key) then KeyPos := 1 else Inc(KeyPos);
  end;
end;

begin
  if ParamCount <> 3 then Usage;
  Key := ParamStr(3);
  if (Length(Key) < 4) or (Length(Key) > 64) then
    Fail('a kulcs 4..64 betû legyen');
  OpenFiles;
  KeyPos := 1;
  Counter := Length(Key);
  Total := 0;
  repeat
    BlockRead(Src, Buf, BufSize, Got);
    Code(Got);
    BlockWrite(Dst, Buf, Got, Put);
    if Put <> Got then Fail('megtelt a lemez');
    Inc(Total, Got);
    Write(#13, Total, ' bájt kész');
  until Got < BufSize;
  Close(Src);
  Close(Dst);
  WriteLn;
  WriteLn('Kész. Visszafejteni ugyanezzel a kulccsal lehet.');
end.
)~";

constexpr std::string_view kKeyDefSource = R"~(
{ KEYDEF 1.2 - billentyûk átdefiniálása      (c) 1995 TAPIR
  KEYDEF [/U|/L]; a KEYDEF.TAB soraiban a régi és az új kód hexában,
  pl. '2C7A 2C79' (felsô bájt a scan kód, alsó a betû). }
{$M 1024,0,0}
{$S-,F+}
program KeyDef;

uses Dos;

const
  MaxKeys = 32;
  LinkVector = $66;

type
  PRes = ^TRes;
  TRes = record
    Id: string[6];
    Count: Byte;
    Old, New: array[1..MaxKeys] of Word;
    Old9: procedure;
    Handler: Pointer;
    Psp: Word;
  end;

var
  R: TRes;
  P: PRes;
  Head: Word absolute $0040:$001A;
  Tail: Word absolute $0040:$001C;
  Regs: Registers;

procedure NewKey; interrupt;
var
  Last: Word;
  I: Byte;
begin
  inline($9C);
  R.Old9;
  if Head = Tail then Exit;
  if Tail = $1E then Last := $3C else Last := Tail - 2;
  for I := 1 to R.Count do
    if MemW[$0040:Last] = R.Old[I] then
    begin
      MemW[$0040:Last] := R.New[I];
      Exit;
    end;
end;

procedure Fail(const Msg: string);
begin
  WriteLn(Msg);
  Halt(1);
end;

function HexW(W: Word): string;
const
  D: string[16] = '0123456789ABCDEF';
begin
  HexW := D[W shr 12 + 1] + D[W shr 8 and 15 + 1] + D[W shr 4 and 15 + 1] + D[W and 15 + 1];
end;

procedure LoadTable;
var
  F: Text;
  Line: string;
  A, B: Word;
  E1, E2: Integer;
begin
  Assign(F, 'KEYDEF.TAB');
  {$I-} Reset(F); {$I+}
  if IOResult <> 0 then Fail('Nincs KEYDEF.TAB!');
  R.Count := 0;
  while not Eof(F) and (R.Count < MaxKeys) do
  begin
    ReadLn(F, Line);
    Val('$' + Copy(Line, 1, 4), A, E1);
    Val('$' + Copy(Line, 6, 4), B, E2);
    if (E1 = 0) and (E2 = 0) then
    begin
      Inc(R.Count);
      R.Old[R.Count] := A;
      R.New[R.Count] := B;
    end;
  end;
  Close(F);
end;

procedure Unload;
var
  Now: Pointer;
begin
  GetIntVec($09, Now);
  if Now <> P^.Handler then Fail('Nem vehetô ki.');
  SetIntVec($09, @P^.Old9);
  SetIntVec(LinkVector, nil);
  Regs.AH := $49;
  Regs.ES := MemW[P^.Psp:$2C];
  MsDos(Regs);
  Regs.AH := $49;
  Regs.ES := P^.Psp;
  MsDos(Regs);
  WriteLn('Eltávolítva.');
end;

var
  I: Byte;
  Arg: string;

begin
  WriteLn('KEYDEF 1.2  (c) 1995 TAPIR');
  GetIntVec(LinkVector, Pointer(P));
  if (P <> nil) and (P^.Id <> 'KEYDEF') then P := nil;
  Arg := ParamStr(1);
  if (Arg = '/L') or (Arg = '/l') then
  begin
    if P = nil then begin LoadTable; P := @R; end;
    for I := 1 to P^.Count do WriteLn(HexW(P^.Old[I]), ' -> ', HexW(P^.New[I]));
  end
  else if (Arg = '/U') or (Arg = '/u') then
  begin
    if P = nil then Fail('Nincs a memóriában.');
    Unload;
  end
  else if P <> nil then
    Fail('Már bent van.')
  else
  begin
    LoadTable;
    R.Id := 'KEYDEF';
    R.Handler := @NewKey;
    R.Psp := PrefixSeg;
    GetIntVec($09, @R.Old9);
    SetIntVec($09, @NewKey);
    SetIntVec(LinkVector, @R);
    WriteLn(R.Count, ' billentyû átdefiniálva.');
    Keep(0);
  end;
end.
)~";

constexpr std::string_view kAlarmClockSource = R"~(
{ ACLOCK 1.0 - ébresztôóra a képernyô sarkában          (c) 1995 RETEK
  ---------------------------------------------------------------------
  Rezidens óra: másodpercenként kiírja az idôt a képernyô jobb felsô
  sarkába, és a beállított percben eljátssza a kiválasztott dallamot.
  A dallamot a két Shift együttes lenyomása hallgattatja el.
  Beállítás: ACLOCK.CFG, az ébresztés ideje: SETALARM. Lásd ACLOCK.DOC.
  ACLOCK /U: az óra kikapcsolása és a memória felszabadítása.
  Fordítás: MAKE.BAT
}
{$M 4096,0,0}
{$S-,F+}
program AClock;

uses Dos, ClockScr, AlarmSnd, AConfig;

var
  Link: TLink;
  Tune: TTune;
  Old1C: procedure;
  Ticks: LongInt absolute $0040:$006C;
  ShiftKeys: Byte absolute $0040:$0017;
  LastSec: Byte;
  Rang: Boolean;

{ A BIOS óránként 65543 ütést számol; egy percre 1093 jut, így az óra
  percen belül legfeljebb egy másodpercet téved, de sosem ír 60-at. }
procedure SplitTime(T: LongInt; var H, M, S: Byte);
var
  Rest: LongInt;
begin
  H := T div 65543;
  Rest := T mod 65543;
  M := Rest div 1093;
  S := (Rest mod 1093) * 60 div 1093;
end;

procedure CheckAlarm(H, M: Byte);
begin
  with Link.Cfg do
    if AlarmOn and (H = AlarmHour) and (M = AlarmMin) then
    begin
      if not Rang then StartTune(Tune, Repeats);
      Rang := True;
    end
    else
      Rang := False;
end;

procedure Tick; interrupt;
var
  H, M, S: Byte;
begin
  inline($9C);
  Old1C;
  TuneTick;
  if TunePlaying and (ShiftKeys and 3 = 3) then StopTune;
  SplitTime(Ticks, H, M, S);
  if S = LastSec then Exit;
  LastSec := S;
  with Link.Cfg do
    if Visible then
    begin
      ShowTime(H, M, S, Attr);
      ShowAlarmMark(AlarmOn, Attr);
    end;
  CheckAlarm(H, M);
end;

procedure DefaultTune;
begin
  Tune.Count := 2;
  Tune.Notes[1].Freq := 880;
  Tune.Notes[1].Ticks := 4;
  Tune.Notes[2].Freq := 0;
  Tune.Notes[2].Ticks := 4;
end;

{ Csak akkor vehetô ki, ha azóta senki más nem ült az 1Ch-ra: különben
  annak a láncát vágnánk el. }
procedure Unload(L: PLink);
var
  Now: Pointer;
  Regs: Registers;
begin
  GetIntVec($1C, Now);
  if Now <> L^.Handler then
  begin
    WriteLn('Azóta más program is az óraütésre ült, az óra most nem vehetô ki.');
    Halt(1);
  end;
  Port[$61] := Port[$61] and $FC;
  SetIntVec($1C, L^.Old1C);
  SetIntVec(LinkVector, nil);
  Regs.AH := $49;
  Regs.ES := L^.Psp;
  MsDos(Regs);
  WriteLn('Az óra kikapcsolva, a memória felszabadult.');
end;

procedure FreeEnvironment;
var
  Regs: Registers;
begin
  Regs.AH := $49;
  Regs.ES := MemW[PrefixSeg:$2C];
  MsDos(Regs);
end;

begin
  WriteLn('ACLOCK 1.0  (c) 1995 RETEK');
  if (ParamStr(1) = '/U') or (ParamStr(1) = '/u') then
  begin
    if ResidentLink = nil then WriteLn('Az óra nincs a memóriában.')
    else Unload(ResidentLink);
    Halt(0);
  end;
  if ResidentLink <> nil then
  begin
    WriteLn('Már a memóriában van. Ébresztés: SETALARM, kikapcsolás: ACLOCK /U.');
    Halt(1);
  end;
  Link.Sign := LinkSign;
  DefaultConfig(Link.Cfg);
  if not LoadConfig(HomeFile(CfgName), Link.Cfg) then
    WriteLn('Nincs ', CfgName, ', az alapbeállítással indulok.');
  if not LoadTune(Link.Cfg.Melody, Tune) then DefaultTune;
  LastSec := 255;
  Rang := False;
  GetIntVec($1C, @Old1C);
  Link.Handler := @Tick;
  Link.Old1C := @Old1C;
  Link.Psp := PrefixSeg;
  SetIntVec($1C, @Tick);
  SetIntVec(LinkVector, @Link);
  if Link.Cfg.AlarmOn then
    WriteLn('Ébresztés: ', Two(Link.Cfg.AlarmHour), ':', Two(Link.Cfg.AlarmMin))
  else
    WriteLn('Ébresztés kikapcsolva.');
  FreeEnvironment;
  Keep(0);
end.
)~";

constexpr std::string_view kClockScreenUnit = R"~(
{ CLOCKSCR - az óra kiírása a képernyô jobb felsô sarkába.
  Egyenesen a képernyômemóriába ír, mert a megszakításból sem a DOS,
  sem a BIOS nem hívható biztonságosan. Része az ACLOCK 1.0-nak. }
{$S-}
unit ClockScr;

interface

procedure ShowTime(H, M, S, Attr: Byte);
procedure ShowAlarmMark(On: Boolean; Attr: Byte);

implementation

const
  Column = 72;   { 'óó:pp:mm' a 73..80. oszlopban }

function ScreenSeg: Word;
begin
  if Mem[$0040:$0049] = 7 then ScreenSeg := $B000 else ScreenSeg := $B800;
end;

procedure Put(X: Byte; C: Char; Attr: Byte);
begin
  MemW[ScreenSeg:X * 2] := Word(Attr) shl 8 + Ord(C);
end;

procedure PutTwo(X, Value, Attr: Byte);
begin
  Put(X, Chr(Ord('0') + Value div 10), Attr);
  Put(X + 1, Chr(Ord('0') + Value mod 10), Attr);
end;

procedure ShowTime(H, M, S, Attr: Byte);
begin
  PutTwo(Column, H, Attr);
  Put(Column + 2, ':', Attr);
  PutTwo(Column + 3, M, Attr);
  Put(Column + 5, ':', Attr);
  PutTwo(Column + 6, S, Attr);
end;

procedure ShowAlarmMark(On: Boolean; Attr: Byte);
begin
  if On then Put(Column - 1, #14, Attr) else Put(Column - 1, ' ', Attr);
end;

end.
)~";

constexpr std::string_view kAlarmSoundUnit = R"~(
{ ALARMSND - dallam a PC hangszóróján, óraütésenként léptetve.
  A TuneTick-et az 1Ch megszakítás hívja, így a dallam a háttérben
  szól, és közben bármilyen program futhat. Része az ACLOCK 1.0-nak. }
{$S-}
unit AlarmSnd;

interface

const
  MaxNotes = 64;

type
  TNote = record
    Freq: Word;    { Hz; 0 = szünet }
    Ticks: Byte;   { hossza óraütésben (1/18,2 másodperc) }
  end;
  TTune = record
    Count: Byte;
    Notes: array[1..MaxNotes] of TNote;
  end;

procedure StartTune(var Tune: TTune; Repeats: Byte);
procedure StopTune;
function TunePlaying: Boolean;
procedure TuneTick;

implementation

var
  Current: ^TTune;
  Index, Left, Rounds: Byte;

procedure SpeakerOn(Freq: Word);
var
  Divisor: Word;
begin
  Divisor := 1193180 div Freq;
  Port[$43] := $B6;
  Port[$42] := Lo(Divisor);
  Port[$42] := Hi(Divisor);
  Port[$61] := Port[$61] or 3;
end;

procedure SpeakerOff;
begin
  Port[$61] := Port[$61] and $FC;
end;

procedure PlayNote;
begin
  with Current^.Notes[Index] do
  begin
    if Freq < 20 then SpeakerOff else SpeakerOn(Freq);
    Left := Ticks;
  end;
end;

procedure StartTune(var Tune: TTune; Repeats: Byte);
begin
  if Tune.Count = 0 then Exit;
  Current := @Tune;
  Index := 1;
  Rounds := Repeats;
  PlayNote;
end;

procedure StopTune;
begin
  Current := nil;
  SpeakerOff;
end;

function TunePlaying: Boolean;
begin
  TunePlaying := Current <> nil;
end;

procedure TuneTick;
begin
  if Current = nil then Exit;
  if Left > 1 then
  begin
    Dec(Left);
    Exit;
  end;
  if Index < Current^.Count then
    Inc(Index)
  else
  begin
    if Rounds <= 1 then
    begin
      StopTune;
      Exit;
    end;
    Dec(Rounds);
    Index := 1;
  end;
  PlayNote;
end;

begin
  Current := nil;
end.
)~";

constexpr std::string_view kAlarmConfigUnit = R"~(
{ ACONFIG - az ACLOCK.CFG és a dallamfájlok (*.DAL) olvasása, írása,
  és a rezidens óra megkeresése. Része az ACLOCK 1.0-nak. }
unit AConfig;

interface

uses AlarmSnd;

const
  CfgName = 'ACLOCK.CFG';
  LinkVector = $65;       { a rezidens óra ide teszi a beállításai címét }
  LinkSign = 'ACLOCK10';

type
  TConfig = record
    AlarmOn: Boolean;
    AlarmHour, AlarmMin: Byte;
    Repeats: Byte;
    Attr: Byte;
    Visible: Boolean;
    Melody: string[12];
  end;
  PLink = ^TLink;
  TLink = record
    Sign: string[8];
    Cfg: TConfig;
    Handler: Pointer;   { a rezidens óra 1Ch kezelôje }
    Old1C: Pointer;     { és az, amit ott talált }
    Psp: Word;
  end;

function HomeFile(const Name: string): string;
function Upper(S: string): string;
function Two(N: Byte): string;
function ParseTime(const S: string; var H, M: Byte): Boolean;
procedure DefaultConfig(var Cfg: TConfig);
function LoadConfig(const Name: string; var Cfg: TConfig): Boolean;
function SaveConfig(const Name: string; const Cfg: TConfig): Boolean;
function LoadTune(const Name: string; var Tune: TTune): Boolean;
function ResidentLink: PLink;

implementation

uses Dos;

const
  { A magyar szokás szerint H a B, és B a B-moll. }
  NoteNames: array[0..11] of string[2] =
    ('C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'B', 'H');
  Octave4: array[0..11] of Word =
    (262, 277, 294, 311, 330, 349, 370, 392, 415, 440, 466, 494);
  HexDigits: string[16] = '0123456789ABCDEF';

function HomeFile(const Name: string): string;
var
  Dir: DirStr;
  N: NameStr;
  E: ExtStr;
begin
  FSplit(ParamStr(0), Dir, N, E);
  HomeFile := Dir + Name;
end;

function Upper(S: string): string;
var
  I: Integer;
begin
  for I := 1 to Length(S) do S[I] := UpCase(S[I]);
  Upper := S;
end;

function Two(N: Byte): string;
begin
  Two := Chr(Ord('0') + N div 10) + Chr(Ord('0') + N mod 10);
end;

function ParseTime(const S: string; var H, M: Byte): Boolean;
var
  HH, MM, E1, E2: Integer;
begin
  Val(Copy(S, 1, 2), HH, E1);
  Val(Copy(S, 4, 2), MM, E2);
  ParseTime := False;
  if (Length(S) <> 5) or (S[3] <> ':') or (E1 <> 0) or (E2 <> 0) then Exit;
  if (HH < 0) or (HH > 23) or (MM < 0) or (MM > 59) then Exit;
  H := HH;
  M := MM;
  ParseTime := True;
end;

procedure DefaultConfig(var Cfg: TConfig);
begin
  with Cfg do
  begin
    AlarmOn := False;
    AlarmHour := 7;
    AlarmMin := 0;
    Repeats := 3;
    Attr := $1E;
    Visible := True;
    Melody := 'EBRESZTO.DAL';
  end;
end;

procedure SetValue(const Key, Value: string; var Cfg: TConfig);
var
  V, E: Integer;
begin
  with Cfg do
    if Key = 'ALARM' then
      AlarmOn := ParseTime(Value, AlarmHour, AlarmMin)
    else if Key = 'MELODY' then
      Melody := Value
    else if Key = 'REPEAT' then
    begin
      Val(Value, V, E);
      if (E = 0) and (V > 0) and (V < 100) then Repeats := V;
    end
    else if Key = 'COLOR' then
    begin
      Val('$' + Value, V, E);
      if (E = 0) and (V >= 0) and (V < 256) then Attr := V;
    end
    else if Key = 'SHOW' then
      Visible := Value <> 'OFF';
end;

function LoadConfig(const Name: string; var Cfg: TConfig): Boolean;
var
  F: Text;
  Line: string;
  Eq: Integer;
begin
  LoadConfig := False;
  Assign(F, Name);
  {$I-} Reset(F); {$I+}
  if IOResult <> 0 then Exit;
  while not Eof(F) do
  begin
    ReadLn(F, Line);
    Eq := Pos('=', Line);
    if (Eq > 1) and (Line[1] <> ';') then
      SetValue(Upper(Copy(Line, 1, Eq - 1)), Upper(Copy(Line, Eq + 1, 255)), Cfg);
  end;
  Close(F);
  LoadConfig := True;
end;

function SaveConfig(const Name: string; const Cfg: TConfig): Boolean;
var
  F: Text;
begin
  SaveConfig := False;
  Assign(F, Name);
  {$I-} Rewrite(F); {$I+}
  if IOResult <> 0 then Exit;
  WriteLn(F, '; ACLOCK 1.0 beállításai (a SETALARM írta)');
  with Cfg do
  begin
    if AlarmOn then
      WriteLn(F, 'ALARM=', Two(AlarmHour), ':', Two(AlarmMin))
    else
      WriteLn(F, 'ALARM=OFF');
    WriteLn(F, 'MELODY=', Melody);
    WriteLn(F, 'REPEAT=', Repeats);
    WriteLn(F, 'COLOR=', HexDigits[Attr shr 4 + 1], HexDigits[Attr and 15 + 1]);
    if Visible then WriteLn(F, 'SHOW=ON') else WriteLn(F, 'SHOW=OFF');
  end;
  Close(F);
  SaveConfig := True;
end;

function NoteFreq(const Name: string; Oct: Integer): Word;
var
  I: Integer;
  F: Word;
begin
  NoteFreq := 0;
  for I := 0 to 11 do
    if NoteNames[I] = Name then
    begin
      F := Octave4[I];
      while Oct > 4 do begin F := F * 2; Dec(Oct); end;
      while Oct < 4 do begin F := F div 2; Inc(Oct); end;
      NoteFreq := F;
    end;
end;

{ Egy sor: hang és oktáv, szóköz, hossz óraütésben; pl. 'C#5 4'.
  A '-' szünet, a ';'-vel kezdôdô sor megjegyzés. }
procedure AddNote(Line: string; var Tune: TTune);
var
  Note: string;
  Oct, Len, E1, E2, Sp: Integer;
begin
  Sp := Pos(' ', Line);
  if (Sp < 2) or (Line[1] = ';') or (Tune.Count = MaxNotes) then Exit;
  Note := Upper(Copy(Line, 1, Sp - 1));
  Val(Copy(Line, Sp + 1, 3), Len, E2);
  Oct := 4;
  E1 := 0;
  if Note <> '-' then
  begin
    Val(Note[Length(Note)], Oct, E1);
    Delete(Note, Length(Note), 1);
  end;
  if (E1 <> 0) or (E2 <> 0) or (Len < 1) or (Len > 255) then Exit;
  Inc(Tune.Count);
  with Tune.Notes[Tune.Count] do
  begin
    if Note = '-' then Freq := 0 else Freq := NoteFreq(Note, Oct);
    Ticks := Len;
  end;
end;

function LoadTune(const Name: string; var Tune: TTune): Boolean;
var
  F: Text;
  Line: string;
begin
  LoadTune := False;
  Tune.Count := 0;
  Assign(F, HomeFile(Name));
  {$I-} Reset(F); {$I+}
  if IOResult <> 0 then Exit;
  while not Eof(F) do
  begin
    ReadLn(F, Line);
    AddNote(Line, Tune);
  end;
  Close(F);
  LoadTune := Tune.Count > 0;
end;

function ResidentLink: PLink;
var
  P: Pointer;
begin
  GetIntVec(LinkVector, P);
  ResidentLink := nil;
  if P <> nil then
    if PLink(P)^.Sign = LinkSign then ResidentLink := P;
end;

end.
)~";

constexpr std::string_view kSetAlarmSource = R"~(
{ SETALARM 1.0 - az ACLOCK ébresztési idejének beállítása  (c) 1995 RETEK
  Használat:  SETALARM óó:pp    vagy    SETALARM OFF
  Beírja az idôt az ACLOCK.CFG-be, és ha az óra már a memóriában van,
  azt is átállítja, így nem kell újraindítani a gépet. }
program SetAlarm;

uses AConfig;

var
  Cfg: TConfig;
  Link: PLink;
  H, M: Byte;
  Arg: string;

procedure Usage;
begin
  WriteLn('Használat: SETALARM óó:pp   vagy   SETALARM OFF');
  Halt(1);
end;

begin
  WriteLn('SETALARM 1.0  (c) 1995 RETEK');
  if ParamCount <> 1 then Usage;
  DefaultConfig(Cfg);
  LoadConfig(HomeFile(CfgName), Cfg);
  Arg := Upper(ParamStr(1));
  if Arg = 'OFF' then
    Cfg.AlarmOn := False
  else if ParseTime(Arg, H, M) then
  begin
    Cfg.AlarmOn := True;
    Cfg.AlarmHour := H;
    Cfg.AlarmMin := M;
  end
  else
  begin
    WriteLn('Hibás idô: ', Arg, '  (helyesen pl. 06:45)');
    Halt(1);
  end;
  if not SaveConfig(HomeFile(CfgName), Cfg) then
    WriteLn('Az ', CfgName, ' nem írható!');
  Link := ResidentLink;
  if Link <> nil then
  begin
    inline($FA);   { CLI: az óra ne lásson félig átírt idôt }
    Link^.Cfg.AlarmOn := Cfg.AlarmOn;
    Link^.Cfg.AlarmHour := Cfg.AlarmHour;
    Link^.Cfg.AlarmMin := Cfg.AlarmMin;
    inline($FB);   { STI }
    WriteLn('A memóriában futó óra is átállítva.');
  end;
  if Cfg.AlarmOn then
    WriteLn('Ébresztés: ', Two(Cfg.AlarmHour), ':', Two(Cfg.AlarmMin))
  else
    WriteLn('Ébresztés kikapcsolva.');
end.
)~";

constexpr std::string_view kAlarmClockMake = R"~(
@echo off
rem ACLOCK 1.0 fordítása Turbo Pascal 6 vagy 7 parancssori fordítóval
tpc /M ACLOCK.PAS
if errorlevel 1 goto hiba
tpc /M SETALARM.PAS
if errorlevel 1 goto hiba
echo Kész: ACLOCK.EXE és SETALARM.EXE
goto vege
:hiba
echo Fordítási hiba! A TPC.EXE legyen a PATH-ban.
:vege
)~";

constexpr std::string_view kAlarmClockConfig = R"~(
; ACLOCK 1.0 beállításai
; ALARM   az ébresztés ideje (óó:pp), vagy OFF
; MELODY  a dallam fájlja az ACLOCK.EXE mellett
; REPEAT  hányszor szóljon a dallam (1..99)
; COLOR   a kiírás színe hexában: háttér és betû (1E = sárga a kéken)
; SHOW    ON: látszik az óra, OFF: csak ébreszt
ALARM=07:30
MELODY=EBRESZTO.DAL
REPEAT=5
COLOR=1E
SHOW=ON
)~";

constexpr std::string_view kWakeUpTune = R"~(
; EBRESZTO.DAL - ACLOCK dallam: "Kelj fel, Jancsi!"
; hang+oktáv hossz (óraütés, 1/18,2 mp); - = szünet
; A magyar jelölés szerint H a B, és B a B-moll.
C5 3
E5 3
G5 3
C6 6
- 2
G5 3
C6 9
- 4
A5 3
F5 3
A5 3
C6 6
- 2
H5 3
G5 3
D5 3
G5 6
- 2
C5 3
E5 3
G5 3
C6 3
E6 3
G6 12
- 9
)~";

constexpr std::string_view kCuckooTune = R"~(
; KAKUKK.DAL - ACLOCK dallam: kakukkos óra
; A MELODY=KAKUKK.DAL sorral választható az ACLOCK.CFG-ben.
G5 5
- 1
E5 8
- 8
G5 5
- 1
E5 8
- 8
G5 5
- 1
E5 8
- 18
)~";

constexpr std::string_view kAlarmClockManual = R"~(
                    ACLOCK 1.0 - ébresztôóra DOS alá
                    ================================
                          (c) 1995 RETEK

Mire jó?
--------
Az ACLOCK rezidens (TSR) program: betöltés után a memóriában marad, és
másodpercenként kiírja a pontos idôt a képernyô jobb felsô sarkába,
bármilyen szöveges módú program fut is éppen. Ha az ébresztés be van
kapcsolva, a beállított percben a PC hangszóróján eljátssza a kiválasztott
dallamot. Ilyenkor a kis hangjegy (♫) látszik az óra elôtt. Akinek
éjjel kettôkor is fordul a programja, annak hasznos, hogy reggel hétkor
legalább valami szól.

A dallamot a két Shift billentyû együttes lenyomása azonnal elhallgattatja.

Indítás
-------
    ACLOCK              betölti az órát (egyszer, pl. az AUTOEXEC.BAT-ból)
    SETALARM 06:45      az ébresztés ideje (a futó órát is átállítja)
    SETALARM OFF        az ébresztés kikapcsolása
    ACLOCK /U           az óra kikapcsolása, a memória felszabadítása

Az ACLOCK kb. 6 KB memóriát foglal; másodszor nem töltôdik be, hanem
szól, hogy már fut. Az ACLOCK /U csak akkor veszi ki, ha utána nem
töltöttél be másik rezidens programot, amely szintén az óraütésre ül
(például egy másik órát vagy képernyôkímélôt): ilyenkor elôbb azt vedd
ki, vagy indítsd újra a gépet.

Az ACLOCK.CFG
-------------
Sima szövegfájl az ACLOCK.EXE mellett; bármilyen szövegszerkesztôvel
átírható, a ';'-vel kezdôdô sorok megjegyzések.

    ALARM=07:30         az ébresztés ideje, vagy OFF
    MELODY=EBRESZTO.DAL a dallam fájlja
    REPEAT=5            ennyiszer szól egymás után a dallam
    COLOR=1E            a kiírás színe (háttér és betû, hexában)
    SHOW=ON             OFF esetén az óra nem látszik, csak ébreszt

A dallamfájl (*.DAL)
--------------------
Soronként egy hang: a hang neve és oktávja, szóköz, majd a hossza
óraütésben (egy óraütés 1/18,2 másodperc, tehát 18 körülbelül egy
másodperc). A hangok: C C# D D# E F F# G G# A B H, a magyar szokás
szerint, az oktáv 2..7, az egyvonalas A (440 Hz) neve A4. A '-' szünet.
Példa:

    C5 3
    E5 3
    - 2
    G5 9

Egy dallam legfeljebb 64 hangból állhat. A mellékelt EBRESZTO.DAL és
KAKUKK.DAL mintának is jó; a dallamot az ACLOCK betöltéskor olvassa be,
így az új dallam a következô indítástól szól.

Hogyan mûködik?
---------------
Az óra az 1Ch (óraütés) megszakításra ül, amely másodpercenként kb.
18,2-szer hívódik. A pontos idôt nem a DOS-tól kérdezi (megszakításból
nem szabad), hanem a BIOS 0040:006C címen számolt óraütéseibôl számolja
ki, és egyenesen a képernyômemóriába írja. A dallam is ugyanebben a
megszakításban lép tovább, ezért a háttérben szól. A SETALARM a 65h
megszakításvektorban találja meg a futó óra beállításait.

A forrás Turbo Pascal 7-ben íródott, a MAKE.BAT fordítja le:

    ACLOCK.PAS      a fôprogram (a rezidens rész)
    CLOCKSCR.PAS    kiírás a képernyô sarkába
    ALARMSND.PAS    a dallam lejátszása a hangszórón
    ACONFIG.PAS     a beállítások és a dallamfájlok olvasása
    SETALARM.PAS    az ébresztés beállítója

Ismert hibák
------------
- Grafikus módban az óra nem látszik (de ébreszteni ébreszt).
- Éjfélkor egy pillanatra 24:00:00 is megjelenhet.
- Többfeladatos rendszerek DOS-ablakában csak teljes képernyôn látszik jól.

A program szabadon másolható és terjeszthetô, változtatás nélkül.
Észrevételeket, új dallamokat a szerkesztôségbe várok!
)~";

constexpr std::string_view kAlarmClockReadMe = R"~(
OLVASS EL!
==========

Az ACLOCK 1.0 ébresztôóra a lemezújság 2. számának melléklete.
A leírás az ACLOCK.DOC-ban van. A lefordított program nincs a
csomagban: a forrást a MAKE.BAT fordítja le Turbo Pascal 6-tal
vagy 7-tel (a TPC.EXE legyen a PATH-ban).

Gyors kezdés:
    MAKE
    ACLOCK
    SETALARM 07:00

                                                      RETEK
)~";

constexpr std::string_view kAlarmClockHistory = R"~(
ACLOCK - változások
===================

1.0  (1995. szeptember)
     - ACLOCK /U: kikapcsolás, a memória felszabadítása
     - SETALARM: a futó órát is átállítja, nem kell újraindítani
     - dallamok fájlból (*.DAL), két minta mellékelve
     - a két Shift elhallgattatja a dallamot
     - monokróm kártyán is látszik

0.9  (1995. július, csak a barátoknak)
     - az elsô változat, egyetlen sípszóval ébresztett
)~";

constexpr std::string_view kAlarmClockId = R"~(
ACLOCK 1.0 - ébresztôóra DOS alá
Rezidens óra a képernyô sarkában,
ébresztés dallammal a hangszórón.
Turbo Pascal forrással.   (c) RETEK
)~";

constexpr std::string_view kPhoneBookSource = R"~(
{ TEL 1.3 - telefonkönyv a zsebben                      (c) 1995 TAPIR
  ---------------------------------------------------------------------
  TEL              billentyûkkel: F1 súgó, F2 új, F3 keresés, ESC kilépés
  TEL szöveg       keresés a névben, a számban és a megjegyzésben
  TEL /A           új bejegyzés
  TEL /D szöveg    törlés (mindegyiknél rákérdez)
  Az adatok a TEL.EXE melletti TEL.DAT-ban vannak. Lásd TEL.DOC.
  Fordítás: TPC /M TEL.PAS
}
program Tel;

uses Crt, TelFile;

const
  BookName = 'TEL.DAT';
  PageLines = 22;

var
  Changed: Boolean;
  Shown: Integer;
  Arg: string;
  I: Integer;

{ A kapcsoló (az elsô két betû) nagybetûvel: '/a' = '/A'. }
function Upper2(const S: string): string;
begin
  Upper2 := UpCase(S[1]) + UpCase(S[2]);
end;

procedure ShowEntry(const E: TEntry);
begin
  TextColor(Yellow);
  Write(E.Name, '': 31 - Length(E.Name));
  TextColor(White);
  Write(E.Phone, '': 21 - Length(E.Phone));
  TextColor(LightGray);
  WriteLn(E.Note);
end;

{ Teli oldal után billentyût vár; False, ha ESC-cel kiléptek. }
function NextLine: Boolean;
begin
  NextLine := True;
  Inc(Shown);
  if Shown mod PageLines <> 0 then Exit;
  TextColor(LightCyan);
  Write('-- tovább: szóköz, kilépés: ESC --');
  NextLine := ReadKey <> #27;
  Write(#13);
  ClrEol;
end;

procedure List(const What: string);
var
  J, Found: Integer;
begin
  Found := 0;
  Shown := 0;
  for J := 1 to Count do
    if (What = '') or Matches(Book[J], What) then
    begin
      ShowEntry(Book[J]);
      Inc(Found);
      if not NextLine then Exit;
    end;
  if Found = 0 then WriteLn('Nincs ilyen bejegyzés: ', What)
  else WriteLn(Found, ' bejegyzés.');
end;

function Ask(const Prompt: string; Max: Integer): string;
var
  S: string;
  J: Integer;
begin
  TextColor(LightGray);
  Write(Prompt);
  ReadLn(S);
  for J := 1 to Length(S) do
    if S[J] = '|' then S[J] := '/';
  Ask := Copy(S, 1, Max);
end;

procedure Add;
var
  E: TEntry;
begin
  E.Name := Ask('Név:         ', 30);
  if E.Name = '' then Exit;
  E.Phone := Ask('Telefonszám: ', 20);
  E.Note := Ask('Megjegyzés:  ', 30);
  if AddEntry(E) then Changed := True
  else WriteLn('Betelt a könyv (', MaxEntries, ' bejegyzés)!');
end;

procedure Remove(const What: string);
var
  J: Integer;
begin
  J := 1;
  while J <= Count do
    if Matches(Book[J], What) then
    begin
      ShowEntry(Book[J]);
      Write('Törlöd? (I/N) ');
      if UpCase(ReadKey) = 'I' then
      begin
        DeleteEntry(J);
        Changed := True;
        WriteLn('törölve');
      end
      else
      begin
        WriteLn('marad');
        Inc(J);
      end;
    end
    else
      Inc(J);
end;

procedure Keys;
begin
  TextColor(LightCyan);
  WriteLn('F1 súgó   F2 új bejegyzés   F3 keresés (üresen: az egész könyv)   ESC kilépés');
end;

procedure Usage;
begin
  TextColor(LightGray);
  WriteLn('TEL              billentyûkkel (lásd lent)');
  WriteLn('TEL szöveg       keresés névben, számban, megjegyzésben');
  WriteLn('TEL /A           új bejegyzés');
  WriteLn('TEL /D szöveg    törlés (rákérdez)');
  Keys;
end;

procedure Interactive;
var
  C: Char;
begin
  Keys;
  repeat
    C := ReadKey;
    if C = #0 then
      case ReadKey of
        #59: Usage;
        #60: Add;
        #61: List(Ask('Keresés: ', 30));
      end;
  until C = #27;
end;

begin
  TextColor(LightGray);
  WriteLn('TEL 1.3  (c) 1995 TAPIR');
  if not LoadBook(HomeFile(BookName)) then
    WriteLn('Még nincs ', BookName, ', most kezdünk egy újat.');
  Changed := False;
  Arg := '';
  for I := 1 to ParamCount do Arg := Arg + ' ' + ParamStr(I);
  Delete(Arg, 1, 1);
  if ParamCount = 0 then Interactive
  else if Arg[1] <> '/' then List(Arg)
  else if Upper2(Arg) = '/A' then Add
  else if (Upper2(Arg) = '/D') and (Length(Arg) > 3) then Remove(Copy(Arg, 4, 255))
  else Usage;
  if Changed then
    if SaveBook(HomeFile(BookName)) then WriteLn('Elmentve.')
    else WriteLn('Hiba: a ', BookName, ' nem írható!');
end.
)~";

constexpr std::string_view kPhoneBookFileUnit = R"~(
{ TELFILE - a telefonkönyv adatai: betöltés, mentés, keresés.
  Része a TEL 1.3-nak.                              (c) 1995 TAPIR }
unit TelFile;

interface

const
  MaxEntries = 400;

type
  TEntry = record
    Name: string[30];
    Phone: string[20];
    Note: string[30];
  end;

var
  Book: array[1..MaxEntries] of TEntry;
  Count: Integer;

function HomeFile(const Name: string): string;
function Fold(const S: string): string;
function Matches(const E: TEntry; const What: string): Boolean;
function LoadBook(const FileName: string): Boolean;
function SaveBook(const FileName: string): Boolean;
function AddEntry(const E: TEntry): Boolean;
procedure DeleteEntry(Index: Integer);

implementation

uses Dos;

const
  { Kereséskor az ékezet és a kisbetû nem számít: 'kovacs' = 'Kovács'. }
  Accented = 'áéíóöôúüûÉÖÜÅ';
  Plain    = 'AEIOOOUUUEOUA';

function HomeFile(const Name: string): string;
var
  Dir: DirStr;
  N: NameStr;
  E: ExtStr;
begin
  FSplit(ParamStr(0), Dir, N, E);
  HomeFile := Dir + Name;
end;

function Fold(const S: string): string;
var
  I, P: Integer;
  R: string;
begin
  R := S;
  for I := 1 to Length(R) do
  begin
    P := Pos(R[I], Accented);
    if P > 0 then R[I] := Plain[P] else R[I] := UpCase(R[I]);
  end;
  Fold := R;
end;

function Matches(const E: TEntry; const What: string): Boolean;
var
  Key: string;
begin
  Key := Fold(What);
  Matches := (Pos(Key, Fold(E.Name)) > 0) or (Pos(Key, E.Phone) > 0) or
    (Pos(Key, Fold(E.Note)) > 0);
end;

{ Egy sor a TEL.DAT-ban: név|szám|megjegyzés }
function Field(var Line: string): string;
var
  P: Integer;
begin
  P := Pos('|', Line);
  if P = 0 then P := Length(Line) + 1;
  Field := Copy(Line, 1, P - 1);
  Delete(Line, 1, P);
end;

function LoadBook(const FileName: string): Boolean;
var
  F: Text;
  Line: string;
  E: TEntry;
begin
  Count := 0;
  LoadBook := False;
  Assign(F, FileName);
  {$I-} Reset(F); {$I+}
  if IOResult <> 0 then Exit;
  while not Eof(F) and (Count < MaxEntries) do
  begin
    ReadLn(F, Line);
    if (Line <> '') and (Line[1] <> ';') then
    begin
      E.Name := Field(Line);
      E.Phone := Field(Line);
      E.Note := Field(Line);
      AddEntry(E);
    end;
  end;
  Close(F);
  LoadBook := True;
end;

{ Elôbb TEL.$$$-ba ír, és csak a sikeres írás után cseréli le a régit,
  hogy egy megtelt lemez ne vigye el az egész könyvet. }
function SaveBook(const FileName: string): Boolean;
var
  F, Old: Text;
  Temp: string;
  I: Integer;
begin
  SaveBook := False;
  Temp := Copy(FileName, 1, Pos('.', FileName)) + '$$$';
  Assign(F, Temp);
  {$I-}
  Rewrite(F);
  if IOResult <> 0 then Exit;
  WriteLn(F, '; TEL 1.3 telefonkönyv - név|szám|megjegyzés');
  for I := 1 to Count do
    with Book[I] do WriteLn(F, Name, '|', Phone, '|', Note);
  Close(F);
  if IOResult <> 0 then Exit;
  Assign(Old, FileName);
  Erase(Old);
  I := IOResult;
  Rename(F, FileName);
  {$I+}
  SaveBook := IOResult = 0;
end;

function AddEntry(const E: TEntry): Boolean;
var
  I: Integer;
  Key: string;
begin
  AddEntry := False;
  if Count >= MaxEntries then Exit;
  Key := Fold(E.Name);
  I := Count;
  while (I > 0) and (Fold(Book[I].Name) > Key) do
  begin
    Book[I + 1] := Book[I];
    Dec(I);
  end;
  Book[I + 1] := E;
  Inc(Count);
  AddEntry := True;
end;

procedure DeleteEntry(Index: Integer);
var
  I: Integer;
begin
  if (Index < 1) or (Index > Count) then Exit;
  for I := Index to Count - 1 do Book[I] := Book[I + 1];
  Dec(Count);
end;

end.
)~";

constexpr std::string_view kPhoneBookData = R"~(
; TEL 1.3 telefonkönyv - név|szám|megjegyzés
Ablakos Ernô|06-1-555-0142|üveges, hétvégén is
Bôrönd Ödön|06-62-555-019|nyaralás: Szeged
Cserép Cecília|06-1-555-0177|virágbolt a sarkon
Diszkosz Dénes|06-1-555-0108|hardveres, SCSI-ben profi
Elem Elemér|06-1-555-0133|villanyszerelô
Fánk Flóra|06-96-555-021|cukrászda, Gyôr
Gipsz Jakab|06-1-555-0101|a szomszéd
Hangár Hugó|06-1-555-0165|repülômodellek
Ikon Ibolya|06-1-555-0150|grafikus, 256 szín
KVARK|BBS: 06-1-555-0199|22 és 6 között, 14400
Kandúr Kornél|06-1-555-0123|állatorvos
Lemez Lajos|06-1-555-0188|diszkettát mindig hoz
Minta Béla|06-1-555-0111|
Modem Mónika|06-1-555-0194|csak este hívd, foglal a vonal
Nyomtató Nándor|06-1-555-0139|festékszalag
Próba Anna|06-1-555-0144|
RETEK|06-1-555-0172|kódol, ne zavard
Szerkesztôség|06-1-555-0100|cikkek, levelek
TAPIR|06-1-555-0119|
Taxi|06-1-555-0155|éjjel-nappal
Teszt Elek|06-62-555-066|
Ügyelet (fogorvos)|06-1-555-0160|
Zsákos Zsolt|06-1-555-0127|költözés, pakolás
)~";

constexpr std::string_view kPhoneBookManual = R"~(
                      TEL 1.3 - telefonkönyv a zsebben
                      =================================
                            (c) 1995 TAPIR

Minek ez?
---------
Mert a papír telefonkönyv mindig ott van, ahol éppen nem vagy, a gép
viszont mindig be van kapcsolva. A TEL egy kis parancssori telefonkönyv:
egy szóval megkeresi, kinek mi a száma, és nem kell hozzá semmilyen
adatbáziskezelô. Az adatok egy sima szövegfájlban (TEL.DAT) vannak, így
bármelyik szövegszerkesztôvel is javíthatók, és kinyomtatni is könnyû.

Használat
---------
    TEL                 a billentyûkkel vezérelt mód (lásd lent)
    TEL szöveg          keresés
    TEL /A              új bejegyzés (név, szám, megjegyzés)
    TEL /D szöveg       törlés: minden találatnál megkérdezi, törölje-e
    TEL /?              rövid súgó

A keresés a névben, a telefonszámban és a megjegyzésben is keres, és
nem számít benne sem a kis- és nagybetû, sem az ékezet. Tehát

    TEL bor             megtalálja Bôrönd Ödönt,
    TEL szeged          azt, akinek a megjegyzésében Szeged áll,
    TEL 0142            azt, akinek a számában 0142 van.

Több szó is megadható: TEL minta béla.

Paraméter nélkül indítva a TEL billentyûkre vár:

    F1                  súgó
    F2                  új bejegyzés
    F3                  keresés; üres szóra az egész könyvet listázza
    ESC                 kilépés

A hosszú lista oldalanként áll meg: szóközre lapoz, ESC-re abbahagyja.

A TEL.DAT
---------
Minden sor egy bejegyzés, a mezôket '|' jel választja el:

    név|szám|megjegyzés

A név legfeljebb 30, a szám 20, a megjegyzés 30 betû. A ';'-vel kezdôdô
sorok megjegyzések. A könyv legfeljebb 400 bejegyzést tart, betûrendben;
kézzel beírt sorokat a TEL a következô mentéskor maga rendez sorba.
Mentéskor elôbb TEL.$$$ készül, és csak ha az hibátlan, akkor lép a
régi TEL.DAT helyére, így egy megtelt lemez sem viszi el a könyvet.

A mellékelt TEL.DAT minta: a benne lévô nevek és számok kitaláltak,
nyugodtan töröld ki ôket (TEL /D), vagy kezdj egy üres fájllal.

Fordítás
--------
A program Turbo Pascal 7-ben íródott, két fájl:

    TEL.PAS         a fôprogram
    TELFILE.PAS     a könyv betöltése, mentése, keresés

    TPC /M TEL.PAS

Változások
----------
1.3   keresés ékezet nélkül is; a mentés biztonságos (TEL.$$$);
      billentyûs mód (F1, F2, F3)
1.2   törlés rákérdezéssel; oldalankénti lista
1.1   a megjegyzés mezô
1.0   az elsô változat (1994 tele)

A program szabadon másolható. Ha hibát találsz, vagy jó ötleted van,
írj a szerkesztôségbe!
)~";

constexpr std::string_view kPhoneBookId = R"~(
TEL 1.3 - telefonkönyv DOS alá
Keresés egy szóval, ékezet nélkül
is; az adatok sima szövegfájlban.
Turbo Pascal forrással.  (c) TAPIR
)~";

// --- the archives --------------------------------------------------------------------------------

struct Member {
  std::string name;
  std::string bytes;
};

// Code page 437 with CR LF line ends; the literal's first line break only opens the raw string.
std::string Text(std::string_view utf8) {
  if (!utf8.empty() && utf8.front() == '\n') utf8.remove_prefix(1);
  std::string text;
  for (char c : pc::Cp437FromUtf8(utf8)) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

std::vector<Member> Members(int item) {
  switch (item) {
    case 145:
      return {{"XORCODER.PAS", Text(kXorCoderSource)}};
    case 146:
      return {{"KEYDEF.PAS", Text(kKeyDefSource)}};
    case 147:
      return {
          {"ACLOCK.PAS", Text(kAlarmClockSource)}, {"CLOCKSCR.PAS", Text(kClockScreenUnit)},
          {"ALARMSND.PAS", Text(kAlarmSoundUnit)}, {"ACONFIG.PAS", Text(kAlarmConfigUnit)},
          {"SETALARM.PAS", Text(kSetAlarmSource)}, {"MAKE.BAT", Text(kAlarmClockMake)},
          {"ACLOCK.CFG", Text(kAlarmClockConfig)}, {"EBRESZTO.DAL", Text(kWakeUpTune)},
          {"KAKUKK.DAL", Text(kCuckooTune)},       {"ACLOCK.DOC", Text(kAlarmClockManual)},
          {"OLVASS.EL", Text(kAlarmClockReadMe)},  {"WHATSNEW.TXT", Text(kAlarmClockHistory)},
          {"FILE_ID.DIZ", Text(kAlarmClockId)},
      };
    case 148:
      return {
          {"TEL.PAS", Text(kPhoneBookSource)}, {"TELFILE.PAS", Text(kPhoneBookFileUnit)},
          {"TEL.DAT", Text(kPhoneBookData)},   {"TEL.DOC", Text(kPhoneBookManual)},
          {"FILE_ID.DIZ", Text(kPhoneBookId)},
      };
    default:
      return {};
  }
}

struct ZipDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

bool AddMember(zip_t* archive, const Member& member, std::string& error) {
  zip_source_t* source = zip_source_buffer(archive, member.bytes.data(), member.bytes.size(), 0);
  if (source == nullptr) {
    error = "cannot add " + member.name;
    return false;
  }
  const zip_int64_t index = zip_file_add(archive, member.name.c_str(), source, ZIP_FL_ENC_CP437);
  if (index < 0) {
    zip_source_free(source);
    error = "cannot add " + member.name + ": " + zip_strerror(archive);
    return false;
  }
  const auto at = static_cast<zip_uint64_t>(index);
  const zip_int32_t method =
      member.bytes.size() < kSmallestDeflated ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
  if (zip_set_file_compression(archive, at, method, 9) != 0 ||
      zip_file_set_dostime(archive, at, kDosTime, kDosDate, 0) != 0 ||
      zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_DOS, kDosArchiveAttribute) != 0) {
    error = "cannot set up " + member.name + ": " + zip_strerror(archive);
    return false;
  }
  return true;
}

}  // namespace

bool WriteDemoUtility(int item, const std::filesystem::path& path, std::string& error) {
  const std::vector<Member> members = Members(item);
  if (members.empty()) {
    error = "item " + std::to_string(item) + " has no utility archive";
    return false;
  }
  int code = 0;
  std::unique_ptr<zip_t, ZipDiscard> archive(
      zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
  if (!archive) {
    error = "cannot create " + path.string();
    return false;
  }
  for (const Member& member : members) {
    if (!AddMember(archive.get(), member, error)) return false;
  }
  if (zip_close(archive.get()) != 0) {
    error = "cannot write " + path.string() + ": " + zip_strerror(archive.get());
    return false;
  }
  archive.release();  // closed: zip_close freed it
  return true;
}

}  // namespace tl2::kit
