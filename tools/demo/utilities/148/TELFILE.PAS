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
