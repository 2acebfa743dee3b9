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
