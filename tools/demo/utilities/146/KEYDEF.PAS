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
