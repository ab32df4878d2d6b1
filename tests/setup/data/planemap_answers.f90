! Reads a .plot2d.txt file in the order of the 2-D map program's questions
! (one panel drawn as a colour map) with the same reads, and prints every
! answer it took, one line per question.
program planemap_answers
  implicit none
  character(len=256) :: pfile
  character(len=50) :: fname
  character(len=80) :: title
  character(len=32) :: ans
  integer :: iback, nexpan, ident, kk0, nsmoo, nhole, nplotx, nploty, i, j
  integer :: l1, l2, n1, n2, m2, nvary, lw, icol, iplot, nline, ntext
  real :: xdim, ydim, rmin, aspect, ang(4), csize, tx, ty, ts, zmin, zmax, contr
  real :: holes(4, 50)
  read (5, '(a)') pfile
  open (10, file=trim(pfile), status='old')
  read (10, *) iback
  write (*, *) 'bakcolour', iback
  read (10, '(a50)') fname
  write (*, '(3a)') 'shcoeffs|', trim(fname), '|'
  read (10, *) nexpan
  write (*, *) 'ncoeffs', nexpan
  read (10, *) ident
  write (*, *) 'ident', ident
  read (10, *) kk0
  write (*, *) 'setone', kk0
  read (10, *) nsmoo
  write (*, *) 'nsmoo', nsmoo
  read (10, *) xdim
  write (*, *) 'xdim', xdim
  read (10, *) ydim
  write (*, *) 'ydim', ydim
  read (10, *) rmin
  write (*, *) 'rmin', rmin
  read (10, *) nhole
  write (*, *) 'ncircles', nhole
  ! One read for all holes: it takes at least one line, also for no hole.
  read (10, *) ((holes(j, i), j = 1, 4), i = 1, nhole)
  do i = 1, nhole
    write (*, *) 'circle', holes(:, i)
  end do
  read (10, *) nplotx, nploty
  write (*, *) 'nplotxy', nplotx, nploty
  read (10, *) aspect
  write (*, *) 'aspect', aspect
  read (10, *) l1, l2
  write (*, *) 'use_l1_l2', l1, l2
  read (10, *) n1, n2
  write (*, *) 'use_n1_n2', n1, n2
  read (10, *) m2
  write (*, *) 'use_m', m2
  read (10, *) nvary
  write (*, *) 'nvary', nvary
  read (10, *) ang
  write (*, *) 'ph_th_ch', ang
  read (10, *) csize, lw, icol
  write (*, *) 'axespar', csize, lw, icol
  read (10, '(a80)') title
  write (*, '(3a)') 'plottitle|', trim(title), '|'
  read (10, *) tx, ty, ts
  write (*, *) 'titlecoord', tx, ty, ts
  ! The plotting library's questions take the next line as their answer.
  read (10, '(a32)') ans
  read (ans, *) iplot
  write (*, *) 'colour', iplot
  read (10, '(a32)') ans
  read (ans, *) zmin, zmax
  write (*, *) 'zmin_zmax', zmin, zmax
  read (10, '(a32)') ans
  read (ans, *) contr
  write (*, *) 'contrast', contr
  read (10, '(a32)') ans
  write (*, '(3a)') 'contover|', ans(1:1), '|'
  read (10, *) nline
  write (*, *) 'extraline', nline
  read (10, *) ntext
  write (*, *) 'extratext', ntext
  read (10, '(a)') ans
  write (*, '(3a)') 'unread|', trim(ans), '|'
end program planemap_answers
