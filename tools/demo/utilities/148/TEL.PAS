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
