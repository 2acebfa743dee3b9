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
  Fordítás: TPC XORCODER.PAS (Turbo Pascal 7)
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
