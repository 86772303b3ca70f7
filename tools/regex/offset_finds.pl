#!/usr/bin/perl
# Writes tests/patscan/offset_finds.txt: for random UTF-8 texts and a
# few patterns, where a search from each of a rising series of character
# offsets finds its match, as Perl finds it.
#   S <hex of the text's UTF-8 bytes>
#   P <pattern as the package takes it, UTF-8>
#   <offset> <start> <end>   (characters from 1, end past the match; 0 0: none)
use strict;
use warnings;
use utf8;

binmode STDOUT, ':raw';
srand(20261219);
my @pieces = ('a', 'b', ' ', 'xy', "\x{e9}", "\x{20ac}", "\x{1f600}", "\x{c9}t\x{e9}", 'q', "\x{3b1}");
my @patterns = ("\x{e9}", '\w+', "(?<=\x{20ac}).", "b|\x{1f600}", '[^a ]{2}', "\x{c9}t\x{e9}|xy");
for my $round (1 .. 8) {
    my $text = '';
    while (length(do { my $b = $text; utf8::encode($b); $b }) < 700 + 60 * $round) {
        $text .= $pieces[int(rand(@pieces))];
    }
    my $bytes = $text;
    utf8::encode($bytes);
    print 'S ', unpack('H*', $bytes), "\n";
    for my $pattern (@patterns) {
        my $p = $pattern;
        utf8::encode($p);
        print "P /$p/\n";
        my $re = qr/$pattern/;
        for (my $offset = 1; $offset <= length($text) + 1; $offset += 1 + int(rand(30))) {
            pos($text) = $offset - 1;
            if ($text =~ /$re/g) {
                print "$offset ", $-[0] + 1, ' ', $+[0] + 1, "\n";
            } else {
                print "$offset 0 0\n";
            }
        }
    }
}
