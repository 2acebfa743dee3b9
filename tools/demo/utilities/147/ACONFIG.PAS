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
